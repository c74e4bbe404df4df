#pragma once

#include <cstdint>
#include <string_view>

#include "core/FrameHolder.h"

namespace kvirl {

// What the form object needs of its window. An operation that fails throws FatalError with a
// message naming the operation; the form object lets it pass.
class SpinView {
  public:
    virtual ~SpinView() = default;

    // Image1 shows the very picture the holder keeps (shared, not copied) and takes its size.
    virtual void SetDisplayPicture(FrameHolder holder) = 0;
    // Label1 shows exactly this text.
    virtual void SetPeriodText(std::string_view text) = 0;
    // Timer1 ticks every `ms` milliseconds from now on and stays enabled.
    virtual void SetTimerPeriod(std::int32_t ms) = 0;
    // VScroll1's current position, a whole number from 1 to 120.
    virtual std::int16_t GetSpeedValue() = 0;
};

}  // namespace kvirl
