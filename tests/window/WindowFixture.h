#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "tests/support/HeldTicks.h"
#include "tests/support/RecordingView.h"
#include "window/DisplayImage.h"
#include "window/FormBinding.h"
#include "window/FormWindow.h"
#include "window/TickTimer.h"
#include "window/WidgetSpinView.h"

namespace kvirl::testing {

// The program's window put together as the program does it, but with a recording view between
// the form object and the controls; shown and active. Ticks are delivered by the test, not by the
// clock: the timer runs, as in the program, but its ticks reach the window only through Tick(),
// so that the recorded calls are exact.
class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(binding_.Start());
        HoldTicks(*controls_.timer1);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    void Tick() { DeliverTick(*controls_.timer1); }

    const SpinState& State() const { return binding_.State(); }

    FormWindow window_;
    const Controls& controls_ = window_.controls();
    WidgetSpinView widgets_{controls_};
    RecordingView view_{&widgets_};
    FormBinding binding_{window_, view_};
};

}  // namespace kvirl::testing
