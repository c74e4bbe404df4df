#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "tests/support/HeldTicks.h"
#include "tests/window/ForwardingView.h"
#include "window/ImageBox.h"
#include "window/MainWindow.h"

namespace kvirl::testing {

// A freshly built, shown and active window whose view calls are recorded. Ticks are delivered
// by the test, not by the clock: the timer runs but the tests never wait long enough for it.
class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<MainWindow>([this](SpinView& controlsView) {
            auto recorder = std::make_unique<ForwardingView>(controlsView);
            view_ = recorder.get();
            return recorder;
        });
        controls_ = window_->ControlsForTests();
        // The timer keeps running, as in the program, but its ticks reach the window only
        // through Tick(), so that the recorded calls are exact.
        HoldTicks(*controls_.timer1);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    void Tick() { DeliverTick(*controls_.timer1); }

    const SpinState& State() const { return window_->FormObject().State(); }

    std::unique_ptr<MainWindow> window_;
    ForwardingView* view_ = nullptr;
    Controls controls_;
};

}  // namespace kvirl::testing
