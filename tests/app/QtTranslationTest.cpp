// Qt's own strings read in Russian like the rest of the interface once the program has loaded
// Qt's translation: the speed bar's context menu, as Qt builds it for the window's own bar,
// under whatever locale the tests run in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "app/QtTranslation.h"
#include "window/FormWindow.h"

namespace {

// Opens the bar's context menu as a right click would, reads its item texts and closes it
// again. Qt runs the menu in a loop of its own, so the reading is done from a timer.
QStringList ContextMenuTexts(QScrollBar& bar) {
    QStringList texts;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) texts << action->text();
        }
        reader.stop();
        menu->close();
    });
    reader.start(10);
    const QPoint inside = bar.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, bar.mapToGlobal(inside));
    QApplication::sendEvent(&bar, &event);
    return texts;
}

bool HasLetterFrom(const QString& text, QChar::Script script) {
    return std::any_of(text.begin(), text.end(),
                       [script](QChar c) { return c.isLetter() && c.script() == script; });
}

// Cyrillic letters and no Latin ones; the mnemonic marks and spaces are neither.
bool IsRussian(const QString& text) {
    return HasLetterFrom(text, QChar::Script_Cyrillic) && !HasLetterFrom(text, QChar::Script_Latin);
}

TEST(QtTranslationTest, TheScrollBarMenuTurnsRussian) {
    kvirl::FormWindow window;
    QScrollBar& bar = *window.controls().vScroll1;
    window.show();

    // Scroll here, Top, Bottom, Page up, Page down, Scroll up, Scroll down.
    const QStringList english = ContextMenuTexts(bar);
    ASSERT_EQ(english.size(), 7) << english.join(" | ").toStdString();
    EXPECT_FALSE(std::any_of(english.begin(), english.end(), IsRussian))
        << "Russian before the translation is loaded: " << english.join(" | ").toStdString();

    kvirl::InstallQtRussianTranslation(*QCoreApplication::instance());

    const QStringList russian = ContextMenuTexts(bar);
    ASSERT_EQ(russian.size(), english.size()) << russian.join(" | ").toStdString();
    for (const QString& text : russian) {
        EXPECT_TRUE(IsRussian(text)) << text.toStdString();
    }
    EXPECT_EQ(bar.value(), 80) << "closing the menu chose one of its items";
}

}  // namespace
