// The view refuses a call its control cannot carry out as asked: it fails with the operation's
// name and leaves every control as it was.

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "core/FatalError.h"
#include "window/DisplayImage.h"
#include "window/FormWindow.h"
#include "window/TickTimer.h"
#include "window/WidgetSpinView.h"

namespace kvirl::testing {
namespace {

// What the controls show and do, as far as a view operation can change it.
struct ControlsState {
    qint64 displayPicture;
    QSize displaySize;
    QString label;
    int timerInterval;
    bool timerActive;
    int speedValue;

    bool operator==(const ControlsState&) const = default;
};

ControlsState StateOf(const Controls& controls) {
    return {controls.image1->Picture().cacheKey(),
            controls.image1->size(),
            controls.label1->text(),
            controls.timer1->interval(),
            controls.timer1->isActive(),
            controls.vScroll1->value()};
}

struct BadCall {
    const char* what;
    // Brings the controls where the call goes wrong; the window's holders are still empty.
    std::function<void(const Controls&)> arrange;
    std::function<void(WidgetSpinView&)> call;
    const char* operation;
};

void Untouched(const Controls&) {}

void SpeedBarAt(const Controls& controls, int value) {
    controls.vScroll1->setRange(-70'000, 70'000);
    controls.vScroll1->setValue(value);
}

const BadCall kBadCalls[] = {
    {"a picture from an empty holder", Untouched,
     [](WidgetSpinView& view) { view.SetDisplayPicture(FrameHolder::Image3); },
     "SetDisplayPicture"},
    {"a period of 0 ms", Untouched, [](WidgetSpinView& view) { view.SetTimerPeriod(0); },
     "SetTimerPeriod"},
    {"a negative period", Untouched, [](WidgetSpinView& view) { view.SetTimerPeriod(-1); },
     "SetTimerPeriod"},
    {"the most negative period", Untouched,
     [](WidgetSpinView& view) { view.SetTimerPeriod(std::numeric_limits<std::int32_t>::min()); },
     "SetTimerPeriod"},
    {"a speed value just above 16 bits", [](const Controls& c) { SpeedBarAt(c, 32'768); },
     [](WidgetSpinView& view) { view.GetSpeedValue(); }, "GetSpeedValue"},
    {"a speed value just below 16 bits", [](const Controls& c) { SpeedBarAt(c, -32'769); },
     [](WidgetSpinView& view) { view.GetSpeedValue(); }, "GetSpeedValue"},
};

TEST(ViewChecksTest, ABadCallFailsNamingItsOperationAndChangesNoControl) {
    for (const BadCall& bad : kBadCalls) {
        SCOPED_TRACE(bad.what);
        FormWindow window;
        const Controls& controls = window.controls();
        WidgetSpinView view(controls);
        controls.timer1->start();
        bad.arrange(controls);
        const ControlsState before = StateOf(controls);
        try {
            bad.call(view);
            ADD_FAILURE() << "the view took it";
        } catch (const FatalError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(std::string(bad.operation) + ": "))
                << error.what();
        }
        EXPECT_TRUE(StateOf(controls) == before) << "a control changed";
    }
}

// The calls just inside each check's limits go through.
TEST(ViewChecksTest, CallsAtTheLimitsAreCarriedOut) {
    FormWindow window;
    const Controls& controls = window.controls();
    WidgetSpinView view(controls);
    controls.timer1->start();

    view.SetTimerPeriod(1);
    EXPECT_EQ(controls.timer1->interval(), 1);
    EXPECT_TRUE(controls.timer1->isActive());

    for (const int value : {32'767, -32'768}) {
        SpeedBarAt(controls, value);
        EXPECT_EQ(view.GetSpeedValue(), value);
    }
}

}  // namespace
}  // namespace kvirl::testing
