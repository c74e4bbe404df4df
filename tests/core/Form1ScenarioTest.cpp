// Replays load, clicks, scroll changes and ticks against the form object and compares every call
// it makes on its view with the expected sequence.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Form1.h"
#include "tests/support/RecordingView.h"

namespace kvirl {
namespace {

using testing::RecordingView;

struct Scenario {
    const char* name;
    // Events separated by spaces: load, left, right, tick, tick*N, speed=V (the scroll bar
    // settles on V).
    const char* events;
    // The view calls the events cause, in order, separated by "; ".
    const char* calls;
    // In the order SpinDirection, FrameStep, TickPeriod. "load tick*5" ends at {1, 1, 80}:
    // direction 1 is leftward, the fourth tick brings FrameStep back to 0 and the fifth makes it
    // 1.
    SpinState finalState;
};

// Feeds the events to the form one by one, in the order written. It returns void because FAIL()
// needs that; FAIL() leaves only this function, so after an unknown word the caller still compares
// what was recorded so far.
void Replay(Form1& form, RecordingView& view, const std::string& events) {
    std::istringstream words(events);
    for (std::string word; words >> word;) {
        if (word == "load") {
            form.HandleFormLoad();
        } else if (word == "left") {
            form.HandleLeftClick();
        } else if (word == "right") {
            form.HandleRightClick();
        } else if (word.starts_with("tick")) {
            // The count starts after the five characters of "tick*": "tick*3" gives "3" and three
            // ticks. A star with no number after it makes std::stoi throw.
            const int count = word == "tick" ? 1 : std::stoi(word.substr(5));
            for (int i = 0; i < count; ++i) form.HandleTimerTick();
        } else if (word.starts_with("speed=")) {
            // The value must be in the view before the handler runs, since the form reads it from
            // there: "speed=120" is expected to give "read scroll; timer 120". The cast narrows to
            // 16 bits, so a scenario has to keep V within that range.
            view.speedValue = static_cast<std::int16_t>(std::stoi(word.substr(6)));
            form.HandleSpeedChange();
        } else {
            FAIL() << "unknown event " << word;
        }
    }
}

// Puts the separator before each call but the first, so that no calls at all give "", as
// LoadTouchesNoControl expects.
std::string Joined(const std::vector<std::string>& calls) {
    std::string joined;
    for (const auto& call : calls) joined += (joined.empty() ? "" : "; ") + call;
    return joined;
}

// GoogleTest finds this by the argument's type, so it has to stay in Scenario's namespace;
// failures then show the scenario's name instead of the raw bytes of the struct.
void PrintTo(const Scenario& c, std::ostream* out) {
    *out << c.name;
}

class Form1Scenario : public ::testing::TestWithParam<Scenario> {};

// Each scenario gets a fresh view and form, so none depends on another. The view is declared first
// because the form calls it and must not outlive it.
TEST_P(Form1Scenario, MakesExactlyTheExpectedViewCalls) {
    const Scenario& scenario = GetParam();
    RecordingView view;
    Form1 form(view);

    Replay(form, view, scenario.events);

    // One string holds the whole sequence, so a missing, extra or misplaced call fails the
    // comparison. The state is still checked after a mismatch, as EXPECT_EQ does not stop the
    // test.
    EXPECT_EQ(Joined(view.calls), scenario.calls);
    EXPECT_EQ(form.State().SpinDirection, scenario.finalState.SpinDirection);
    EXPECT_EQ(form.State().FrameStep, scenario.finalState.FrameStep);
    EXPECT_EQ(form.State().TickPeriod, scenario.finalState.TickPeriod);
}

// clang-format off
const Scenario kScenarios[] = {
    {"LoadTouchesNoControl", "load", "", {1, 0, 80}},
    {"FirstTickShowsImage5AndTheStartPeriod", "load tick",
     "picture Image5; label 80", {1, 1, 80}},
    {"LeftwardCycleRepeatsEveryFourTicks", "load tick*5",
     "picture Image5; label 80; picture Image4; label 80; picture Image3; label 80; "
     "picture Image2; label 80; picture Image5; label 80", {1, 1, 80}},
    {"RightwardCycleFromTheStart", "load right tick*4",
     "picture Image2; label 80; picture Image3; label 80; picture Image4; label 80; "
     "picture Image5; label 80", {2, 0, 80}},
    {"TurningRightAfterImage4RepeatsIt", "load tick*2 right tick*3",
     "picture Image5; label 80; picture Image4; label 80; "
     "picture Image4; label 80; picture Image5; label 80; picture Image2; label 80", {2, 1, 80}},
    {"TurningRightAfterImage2RepeatsIt", "load tick*4 right tick",
     "picture Image5; label 80; picture Image4; label 80; picture Image3; label 80; "
     "picture Image2; label 80; picture Image2; label 80", {2, 1, 80}},
    {"TurningLeftAfterImage3RepeatsIt", "load right tick*2 left tick",
     "picture Image2; label 80; picture Image3; label 80; picture Image3; label 80", {1, 3, 80}},
    {"OnlyTheLastClickBeforeATickCounts", "load tick right left tick",
     "picture Image5; label 80; picture Image4; label 80", {1, 2, 80}},
    {"RepeatedClicksOnTheSameButtonChangeNothing", "load left tick left left tick right right tick",
     "picture Image5; label 80; picture Image4; label 80; picture Image4; label 80", {2, 3, 80}},
    {"LabelFollowsASpeedChangeOnlyAtTheNextTick", "load tick speed=120 tick",
     "picture Image5; label 80; read scroll; timer 120; picture Image4; label 120", {1, 2, 120}},
    {"ScrollBarEndsReachTheTimer", "load speed=1 tick speed=120 tick",
     "read scroll; timer 1; picture Image5; label 1; read scroll; timer 120; "
     "picture Image4; label 120", {1, 2, 120}},
    {"SpeedChangeKeepsTheFrameCycle", "load tick*3 speed=5 tick*2",
     "picture Image5; label 80; picture Image4; label 80; picture Image3; label 80; "
     "read scroll; timer 5; picture Image2; label 5; picture Image5; label 5", {1, 1, 5}},
    {"UnchangedPeriodIsStillRewritten", "load tick*2",
     "picture Image5; label 80; picture Image4; label 80", {1, 2, 80}},
    // Not reachable in the program, where the load comes first: a tick with no direction
    // shows nothing and still writes the label.
    {"TickBeforeLoadOnlyWritesTheLabel", "tick", "label 0", {0, 0, 0}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Replays, Form1Scenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// The period of 80 comes with the load, not with construction; TickBeforeLoadOnlyWritesTheLabel
// relies on these zeros for its "label 0".
TEST(SpinStateTest, StartsAtZero) {
    RecordingView view;
    Form1 form(view);
    EXPECT_EQ(form.State().SpinDirection, 0);
    EXPECT_EQ(form.State().FrameStep, 0);
    EXPECT_EQ(form.State().TickPeriod, 0);
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
}  // namespace kvirl
