// A failing view operation passes through the form object untouched, and the handler does
// nothing after the failed call.

#include <gtest/gtest.h>

#include "core/FatalError.h"
#include "core/Form1.h"
#include "tests/support/RecordingView.h"

namespace kvirl {
namespace {

struct FailureCase {
    const char* operation;
    // Ticks that succeed before the operation starts failing.
    int ticksFirst;
    bool speedChange;
    const char* calls;
    SpinState stateAfter;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.operation;
}

class Form1Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Form1Failure, ReachesTheCallerAndStopsTheHandler) {
    const FailureCase& c = GetParam();
    testing::RecordingView view;
    Form1 form(view);
    form.HandleFormLoad();
    for (int i = 0; i < c.ticksFirst; ++i) form.HandleTimerTick();
    view.calls.clear();
    view.failing = c.operation;
    view.speedValue = 7;

    try {
        if (c.speedChange) {
            form.HandleSpeedChange();
        } else {
            form.HandleTimerTick();
        }
        FAIL() << "no error reached the caller";
    } catch (const FatalError& error) {
        EXPECT_EQ(std::string(error.what()), std::string(c.operation) + ": refused by the test");
    }

    std::string joined;
    for (const auto& call : view.calls) joined += (joined.empty() ? "" : "; ") + call;
    EXPECT_EQ(joined, c.calls);
    EXPECT_EQ(form.State().FrameStep, c.stateAfter.FrameStep);
    EXPECT_EQ(form.State().TickPeriod, c.stateAfter.TickPeriod);
}

// clang-format off
const FailureCase kFailures[] = {
    // The picture fails: no label is written.
    {"SetDisplayPicture", 0, false, "picture Image5", {1, 1, 80}},
    // On the fourth frame the failure comes before the cycle closes: FrameStep stays at 4.
    {"SetDisplayPicture", 3, false, "picture Image2", {1, 4, 80}},
    {"SetPeriodText", 0, false, "picture Image5; label 80", {1, 1, 80}},
    {"GetSpeedValue", 0, true, "read scroll", {1, 0, 80}},
    {"SetTimerPeriod", 0, true, "read scroll; timer 7", {1, 0, 7}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Operations, Form1Failure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) {
                             return std::string(info.param.operation) + "AfterTicks" +
                                    std::to_string(info.param.ticksFirst);
                         });

}  // namespace
}  // namespace kvirl
