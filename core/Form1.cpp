#include "core/Form1.h"

#include "core/CheckedInt16.h"
#include "core/PeriodText.h"

namespace kvirl {

void Form1::HandleFormLoad() {
    // The stored settings already give Timer1 and VScroll1 this period; only the state follows.
    state_.TickPeriod = kStartPeriodMs;
    state_.SpinDirection = kLeftward;
}

// A direction change shows at the next tick; the frame cycle goes on where it was.
void Form1::HandleLeftClick() {
    state_.SpinDirection = kLeftward;
}

void Form1::HandleRightClick() {
    state_.SpinDirection = kRightward;
}

void Form1::HandleTimerTick() {
    ShowNextFrame();
}

// The label keeps the old period until the next tick writes it.
void Form1::HandleSpeedChange() {
    state_.TickPeriod = view_.GetSpeedValue();
    view_.SetTimerPeriod(state_.TickPeriod);
}

void Form1::ShowNextFrame() {
    if (state_.SpinDirection == kLeftward) {
        StepThrough(LeftSequence);
    }
    // Tested afresh rather than as an else: the first branch never changes the direction, so
    // exactly one frame is shown per tick either way.
    if (state_.SpinDirection == kRightward) {
        StepThrough(RightSequence);
    }
    view_.SetPeriodText(PeriodText(state_.TickPeriod).View());
}

void Form1::StepThrough(const FrameSequence& sequence) {
    // FrameStep is back at 0 by the end of the tick that brings it to 4, so this addition cannot
    // overflow from any state the handlers reach; it is checked because all of the form
    // object's 16-bit arithmetic is, an overflow being fatal rather than a wrap-around.
    state_.FrameStep = CheckedAdd16(state_.FrameStep, 1, "FrameStep");
    if (state_.FrameStep >= 1 && state_.FrameStep <= static_cast<std::int16_t>(sequence.size())) {
        view_.SetDisplayPicture(sequence[static_cast<std::size_t>(state_.FrameStep - 1)]);
    }
    // The fourth frame closes the cycle in the same tick that shows it.
    if (state_.FrameStep == static_cast<std::int16_t>(sequence.size())) {
        state_.FrameStep = 0;
    }
}

}  // namespace kvirl
