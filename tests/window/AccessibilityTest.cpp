// The window and its controls as assistive tools read them through Qt's accessibility
// interfaces. What reaches a screen reader over AT-SPI, events included, is checked end to end
// (tests/e2e/test_kvirl_accessibility.py): offscreen, Qt sends no accessibility events at all.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

#include "tests/window/WindowFixture.h"
#include "window/StoredLayout.h"

namespace kvirl::testing {
namespace {

class AccessibilityTest : public WindowFixture {
  protected:
    static QAccessibleInterface* InterfaceOf(QObject* control) {
        return QAccessible::queryAccessibleInterface(control);
    }
};

TEST_F(AccessibilityTest, WindowIsAFrameNamedByItsCaption) {
    QAccessibleInterface* window = InterfaceOf(&window_);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Квирл");
    EXPECT_EQ(window->text(QAccessible::Description), "Вращающаяся двойная пирамида");
}

TEST_F(AccessibilityTest, WindowListsOnlyTheControlsItShows) {
    QAccessibleInterface* window = InterfaceOf(&window_);
    ASSERT_NE(window, nullptr);
    const std::vector<QString> shown = {"Command2", "Command1", "VScroll1", "Label1", "Image1"};
    ASSERT_EQ(window->childCount(), static_cast<int>(shown.size()));
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_EQ(child->object()->objectName(), shown[static_cast<std::size_t>(i)]);
        EXPECT_EQ(window->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), window);
        EXPECT_FALSE(child->state().invisible) << shown[static_cast<std::size_t>(i)].toStdString();
    }
    for (const FrameHolder holder : kAllFrameHolders) {
        SCOPED_TRACE(HolderName(holder));
        QAccessibleInterface* box = InterfaceOf(controls_.Holder(holder));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(window->indexOfChild(box), -1);
        EXPECT_TRUE(box->state().invisible);
    }
}

TEST_F(AccessibilityTest, ButtonsAreNamedByTheirCaptionsAndSayWhichWayTheyTurn) {
    struct Expected {
        QPushButton* button;
        const char* name;
        const char* description;
    };
    for (const Expected& expected :
         {Expected{controls_.command1, "Влево", "Вращать пирамиду влево"},
          Expected{controls_.command2, "Вправо", "Вращать пирамиду вправо"}}) {
        SCOPED_TRACE(expected.name);
        QAccessibleInterface* button = InterfaceOf(expected.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), expected.name);
        EXPECT_EQ(button->text(QAccessible::Description), expected.description);
    }
}

TEST_F(AccessibilityTest, DisplayIsANamedImage) {
    QAccessibleInterface* display = InterfaceOf(controls_.image1);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->role(), QAccessible::Graphic);
    EXPECT_EQ(display->text(QAccessible::Name), "Пирамида");
    EXPECT_EQ(display->text(QAccessible::Description),
              "Двойная пирамида с красными и синими гранями");
    // The holders are image boxes too, but no reader meets them: they stay plain.
    EXPECT_NE(InterfaceOf(controls_.Holder(FrameHolder::Image2))->role(), QAccessible::Graphic);
}

TEST_F(AccessibilityTest, ScrollBarSaysWhatItSets) {
    QAccessibleInterface* bar = InterfaceOf(controls_.vScroll1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ScrollBar);
    EXPECT_EQ(bar->text(QAccessible::Name), "Период, мс");
    // The description gives the stored range.
    EXPECT_EQ(bar->text(QAccessible::Description),
              QStringLiteral("Время между кадрами, от %1 до %2 мс")
                  .arg(kSpeedMinimumMs)
                  .arg(kSpeedMaximumMs));
    QAccessibleValueInterface* value = bar->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), kSpeedMinimumMs);
    EXPECT_EQ(value->maximumValue().toInt(), kSpeedMaximumMs);
    EXPECT_EQ(value->currentValue().toInt(), kStartPeriodMs);
}

TEST_F(AccessibilityTest, LabelIsNamedByItsNumber) {
    QAccessibleInterface* label = InterfaceOf(controls_.label1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name), "");
    Tick();
    EXPECT_EQ(label->text(QAccessible::Name), "80");
    EXPECT_EQ(label->text(QAccessible::Description), "Время между кадрами в миллисекундах");
}

// What a mouse does, a screen reader does through the accessible interfaces: the buttons' Press
// and the scroll bar's value reach the handlers as clicks and settled changes do.
TEST_F(AccessibilityTest, PressClicksTheButtons) {
    for (auto [button, direction] : {std::pair{controls_.command2, 2}, {controls_.command1, 1}}) {
        SCOPED_TRACE(direction);
        QAccessibleActionInterface* actions = InterfaceOf(button)->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Qt shows the press for a moment before the click comes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return State().SpinDirection == direction; }));
        EXPECT_EQ(view_.calls, std::vector<std::string>{});
    }
}

TEST_F(AccessibilityTest, SettingTheValueIsOneSettledChange) {
    struct Case {
        int set;
        int expected;  // the bar's value after it
        bool changes;
    };
    // clang-format off
    const Case cases[] = {
        {120, 120, true},
        {500, 120, false},  // beyond the end the bar stays there: nothing settles
        {  0,   1, true},
        {  1,   1, false},
        { 80,  80, true},
    };
    // clang-format on
    QAccessibleValueInterface* value = InterfaceOf(controls_.vScroll1)->valueInterface();
    ASSERT_NE(value, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        view_.calls.clear();
        const QString labelBefore = controls_.label1->text();
        value->setCurrentValue(c.set);
        EXPECT_EQ(value->currentValue().toInt(), c.expected);
        EXPECT_EQ(controls_.timer1->interval(), c.expected);
        const std::vector<std::string> settled = {"read scroll",
                                                  "timer " + std::to_string(c.expected)};
        EXPECT_EQ(view_.calls, c.changes ? settled : std::vector<std::string>{});
        // The label follows at the next tick, not at once.
        EXPECT_EQ(controls_.label1->text(), labelBefore);
        Tick();
        EXPECT_EQ(controls_.label1->text(), QString::number(c.expected));
    }
}

}  // namespace
}  // namespace kvirl::testing
