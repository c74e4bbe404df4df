#pragma once

#include "core/FrameSequences.h"
#include "core/SpinState.h"
#include "core/SpinView.h"

namespace kvirl {

// The form object: owns the animation state and answers the five events the program handles,
// reaching the controls only through the window's SpinView.
class Form1 {
  public:
    // Spin directions as SpinState stores them.
    static constexpr std::int16_t kLeftward = 1;
    static constexpr std::int16_t kRightward = 2;
    static constexpr std::int16_t kStartPeriodMs = 80;

    explicit Form1(SpinView& view) : view_(view) {}

    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // The window's load, once, before it is first shown.
    void HandleFormLoad();
    // A click on Command1 ("Влево").
    void HandleLeftClick();
    // A click on Command2 ("Вправо").
    void HandleRightClick();
    // A tick of Timer1.
    void HandleTimerTick();
    // A settled change of VScroll1's value.
    void HandleSpeedChange();

    const SpinState& State() const { return state_; }

  private:
    void ShowNextFrame();
    void StepThrough(const FrameSequence& sequence);

    SpinState state_;
    SpinView& view_;
};

}  // namespace kvirl
