#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/SpinView.h"

namespace kvirl::testing {

// A SpinView that writes down every call it receives, one readable line per call, and answers
// GetSpeedValue with whatever position the test has put the scroll bar at.
class RecordingView : public SpinView {
  public:
    void SetDisplayPicture(FrameHolder holder) override {
        calls.push_back("picture " + std::string(HolderName(holder)));
    }
    void SetPeriodText(std::string_view text) override {
        calls.push_back("label " + std::string(text));
    }
    void SetTimerPeriod(std::int32_t ms) override {
        calls.push_back("timer " + std::to_string(ms));
    }
    std::int16_t GetSpeedValue() override {
        calls.push_back("read scroll");
        return speedValue;
    }

    std::vector<std::string> calls;
    std::int16_t speedValue = 80;
};

}  // namespace kvirl::testing
