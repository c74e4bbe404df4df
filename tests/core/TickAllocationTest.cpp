// The tick path runs at up to a thousand ticks a second, so it must never touch the heap.

#include <gtest/gtest.h>

#include "core/Form1.h"
#include "tests/support/MallocCounter.h"

namespace kvirl {
namespace {

// Does nothing, so that every allocation counted is the core's own.
class SilentView : public SpinView {
  public:
    void SetDisplayPicture(FrameHolder) override {}
    void SetPeriodText(std::string_view) override {}
    void SetTimerPeriod(std::int32_t) override {}
    std::int16_t GetSpeedValue() override { return 120; }
};

TEST(TickAllocationTest, TenThousandTicksAllocateNothing) {
    SilentView view;
    Form1 form(view);
    form.HandleFormLoad();

    testing::AllocationScope scope;
    for (int tick = 0; tick < 10'000; ++tick) {
        if (tick % 7 == 0) form.HandleRightClick();
        if (tick % 11 == 0) form.HandleLeftClick();
        if (tick % 13 == 0) form.HandleSpeedChange();
        form.HandleTimerTick();
    }

    EXPECT_EQ(scope.Allocations(), 0u);
}

TEST(TickAllocationTest, TheCounterSeesPlainMallocAndNew) {
    testing::AllocationScope scope;
    // Kept in volatiles so that the compiler cannot elide the pairs.
    void* volatile raw = std::malloc(16);
    int* volatile boxed = new int(3);
    delete boxed;
    std::free(raw);
    EXPECT_EQ(scope.Allocations(), 2u);
}

}  // namespace
}  // namespace kvirl
