// Focus and keys, checked against how the window is meant to behave rather than Qt's defaults:
// Qt would start the tab cycle at the first control created and ignore Enter outside dialogs.

#include <QSignalSpy>

#include "tests/support/ScrollBarParts.h"
#include "tests/window/WindowFixture.h"

namespace kvirl::testing {
namespace {

using KeyboardTest = WindowFixture;

// Each Tab goes to whichever widget holds the focus at that moment, so the loop walks the real
// chain: Command1, VScroll1, Command2, then Command1 again. The fourth entry, VScroll1 once more,
// shows that the cycle closes and repeats, and Backtab from there must lead back to Command1.
TEST_F(KeyboardTest, FocusStartsOnCommand1AndTabCyclesThroughThreeControls) {
    EXPECT_EQ(QApplication::focusWidget(), controls_.command1);
    const QWidget* expectedCycle[] = {controls_.vScroll1, controls_.command2, controls_.command1,
                                      controls_.vScroll1};
    for (const QWidget* expected : expectedCycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), controls_.command1);
}

// As a Windows scroll bar does, VScroll1 takes the focus on a click, not only by Tab; the arrow
// keys then step it. A click on the thumb moves nothing.
TEST_F(KeyboardTest, AClickOnVScroll1GivesItTheFocusAndTheArrowKeysThenStepIt) {
    QScrollBar* bar = controls_.vScroll1;
    ASSERT_EQ(QApplication::focusWidget(), controls_.command1);
    // The point must lie on the thumb: a click on the track beside it would move the value by a
    // page, and the check for 80 would fail.
    const QPoint thumb = ScrollBarPart(*bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, thumb);
    EXPECT_EQ(QApplication::focusWidget(), bar);
    EXPECT_EQ(bar->value(), 80);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(controls_.timer1->interval(), 81);
    // One step down took the period from 80 to 81, so two steps up pass the starting value and end
    // at 79, which shows that both arrows work.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(controls_.timer1->interval(), 79);
}

TEST_F(KeyboardTest, SpaceAndEnterClickTheFocusedButton) {
    struct Case {
        QPushButton* Controls::*button;
        Qt::Key key;
        std::int16_t direction;
    };
    // The buttons alternate, starting with Command2, because the direction is 1 at the start: each
    // key press has to change the direction, so one that did nothing would leave the previous
    // case's value and be noticed.
    const Case cases[] = {
        {&Controls::command2, Qt::Key_Space, 2},  {&Controls::command1, Qt::Key_Space, 1},
        {&Controls::command2, Qt::Key_Return, 2}, {&Controls::command1, Qt::Key_Return, 1},
        {&Controls::command2, Qt::Key_Enter, 2},  {&Controls::command1, Qt::Key_Enter, 1},
    };
    for (const Case& c : cases) {
        QPushButton* button = controls_.*c.button;
        SCOPED_TRACE(button->objectName().toStdString() + " key " + std::to_string(c.key));
        button->setFocus();
        // Made anew for each case, so the count covers this one key press: 0 would mean the key
        // was ignored, 2 that it clicked twice.
        QSignalSpy clicks(button, &QPushButton::clicked);
        QTest::keyClick(button, c.key);
        EXPECT_EQ(clicks.count(), 1);
        EXPECT_EQ(State().SpinDirection, c.direction);
    }
    EXPECT_TRUE(view_.calls.empty()) << "a click showed something before the next tick";
}

TEST_F(KeyboardTest, NeitherButtonIsTheWindowsDefault) {
    QSignalSpy left(controls_.command1, &QPushButton::clicked);
    QSignalSpy right(controls_.command2, &QPushButton::clicked);
    controls_.vScroll1->setFocus();
    QTest::keyClick(controls_.vScroll1, Qt::Key_Return);
    QTest::keyClick(controls_.vScroll1, Qt::Key_Enter);
    EXPECT_EQ(left.count() + right.count(), 0);
    // In a Qt dialog an auto-default button becomes the default as it takes the focus, so each
    // button is asked while it has it.
    for (QPushButton* button : {controls_.command1, controls_.command2}) {
        button->setFocus();
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
}

TEST_F(KeyboardTest, SpaceAtOnceChangesNothingVisible) {
    Tick();
    // Drops the first tick's calls, so the comparison at the end sees just what the key press and
    // the second tick showed.
    view_.calls.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Command1 has the focus and sets the direction to 1, which it already was, so the next tick
    // shows its picture and label as usual.
    EXPECT_EQ(State().SpinDirection, 1);
    EXPECT_EQ(State().FrameStep, 1);
    Tick();
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"picture Image4", "label 80"}));
}

TEST_F(KeyboardTest, EscapeChangesNothing) {
    QSignalSpy left(controls_.command1, &QPushButton::clicked);
    QSignalSpy right(controls_.command2, &QPushButton::clicked);
    // The list's type is spelled out because buttons and a scroll bar have different pointer
    // types, from which none could be deduced.
    for (QWidget* focused : std::initializer_list<QWidget*>{controls_.command1, controls_.vScroll1,
                                                            controls_.command2}) {
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
    }
    EXPECT_EQ(left.count() + right.count(), 0);
    // Escape closes a Qt dialog; this window must stay open whichever control had the focus.
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(controls_.vScroll1->value(), 80);
    EXPECT_EQ(State().SpinDirection, 1);
    EXPECT_TRUE(view_.calls.empty());
}

}  // namespace
}  // namespace kvirl::testing
