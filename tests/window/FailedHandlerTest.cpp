// After a handler has failed the program is only ending: the failure is told once, the ticks
// stop at once and no further event reaches the form object, even before the event loop has
// taken the exit.

#include <QSignalSpy>

#include "tests/window/WindowFixture.h"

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

}  // namespace
}  // namespace kvirl::testing
