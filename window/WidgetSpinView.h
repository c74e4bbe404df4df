#pragma once

#include "core/SpinView.h"
#include "window/Controls.h"

namespace kvirl {

// SpinView on the real controls: does what the form object asks, and fails loudly when a
// control cannot.
class WidgetSpinView : public SpinView {
  public:
    explicit WidgetSpinView(const Controls& controls) : controls_(controls) {}

    void SetDisplayPicture(FrameHolder holder) override;
    void SetPeriodText(std::string_view text) override;
    void SetTimerPeriod(std::int32_t ms) override;
    std::int16_t GetSpeedValue() override;

  private:
    // The window's own, which outlive the view.
    const Controls& controls_;
};

}  // namespace kvirl
