#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "tests/support/HeldTicks.h"
#include "tests/support/RecordedWindow.h"
#include "window/DisplayImage.h"
#include "window/TickTimer.h"

namespace kvirl::testing {

// The program's window with a recording view between the form object and the controls, started,
// shown and active. Ticks are delivered by the test, not by the clock: the timer runs, as in the
// program, but its ticks reach the window only through Tick(), so that the recorded calls are
// exact.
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

    RecordedWindow recorded_;
    FormWindow& window_ = recorded_.window;
    const Controls& controls_ = window_.controls();
    RecordingView& view_ = recorded_.view;
    FormBinding& binding_ = recorded_.binding;
};

}  // namespace kvirl::testing
