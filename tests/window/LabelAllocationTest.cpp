// A tick whose period has not changed sets the label to the text it already shows; at 1 ms that
// happens a thousand times a second, so it must cost no allocation. Counted around the view's
// call alone: Qt's own bookkeeping in the event loop allocates now and then.

#include <gtest/gtest.h>

#include <QLabel>

#include "tests/support/MallocCounter.h"
#include "window/FormWindow.h"
#include "window/WidgetSpinView.h"

namespace kvirl::testing {
namespace {

TEST(LabelAllocationTest, TheSameTextAgainAllocatesNothing) {
    FormWindow window;
    WidgetSpinView view(window.controls());
    for (const char* text : {"80", "1", "120"}) {
        SCOPED_TRACE(text);
        view.SetPeriodText(text);
        ASSERT_EQ(window.controls().label1->text(), text);

        const AllocationScope scope;
        for (int tick = 0; tick < 1'000; ++tick) view.SetPeriodText(text);
        EXPECT_EQ(scope.Allocations(), 0u);
        EXPECT_EQ(window.controls().label1->text(), text);
    }
}

}  // namespace
}  // namespace kvirl::testing
