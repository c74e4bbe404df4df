// After a handler, or the window's repaint pacing, has failed the program is only ending: the
// failure is told once, the ticks stop at once and no further event reaches the form object,
// even before the event loop has taken the exit.

#include <QSignalSpy>

#include "tests/window/WindowFixture.h"
#include "window/MainWindow.h"

namespace kvirl::testing {
namespace {

using FailedHandlerTest = WindowFixture;

TEST_F(FailedHandlerTest, StopsTheTimerAndTakesNoFurtherEvents) {
    const QSignalSpy failures(&binding_, &FormBinding::failed);
    view_.failing = "SetTimerPeriod";
    controls_.vScroll1->setFocus();
    QTest::keyClick(controls_.vScroll1, Qt::Key_Down);
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"read scroll", "timer 81"}));
    EXPECT_FALSE(controls_.timer1->isActive());
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), "SetTimerPeriod: refused by the test");

    view_.calls.clear();
    Tick();
    QTest::keyClick(controls_.vScroll1, Qt::Key_Down);
    QTest::mouseClick(controls_.command2, Qt::LeftButton);
    EXPECT_TRUE(view_.calls.empty()) << "an event reached the form object after the failure";
    EXPECT_EQ(failures.count(), 1);
}

// The pacer's release timer fails only when the system refuses it; the window's signal stands in.
TEST_F(FailedHandlerTest, APacingFailureStopsTheTimerAndTakesNoFurtherEvents) {
    const QSignalSpy failures(&binding_, &FormBinding::failed);
    emit window_.pacingFailed("timerfd_settime: refused by the test");
    EXPECT_FALSE(controls_.timer1->isActive());
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), "timerfd_settime: refused by the test");

    view_.calls.clear();
    Tick();
    QTest::mouseClick(controls_.command2, Qt::LeftButton);
    EXPECT_TRUE(view_.calls.empty()) << "an event reached the form object after the failure";
    EXPECT_EQ(failures.count(), 1);
}

// The program's window says what its binding says, once.
TEST(MainWindowFailure, IsSaidOnceByTheWindow) {
    MainWindow window;
    const QSignalSpy failures(&window, &MainWindow::failed);
    ASSERT_TRUE(window.Start());
    emit window.pacingFailed("timerfd_settime: refused by the test");
    emit window.pacingFailed("a second failure");
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), "timerfd_settime: refused by the test");
}

}  // namespace
}  // namespace kvirl::testing
