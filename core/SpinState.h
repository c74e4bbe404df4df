#pragma once

#include <cstdint>

namespace kvirl {

// The whole state of the animation, plain data owned by the form object.
struct SpinState {
    // 1 follows LeftSequence, 2 RightSequence; 0 until the form has loaded.
    std::int16_t SpinDirection = 0;
    // Frames of the current cycle already shown, 0 to 4; 0 means none yet.
    std::int16_t FrameStep = 0;
    // Milliseconds between ticks, as last set by the program; 0 until the form has loaded.
    std::int16_t TickPeriod = 0;
};

}  // namespace kvirl
