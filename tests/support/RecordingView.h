#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/FatalError.h"
#include "core/SpinView.h"

namespace kvirl::testing {

// A SpinView that writes down every call it receives, one readable line per call ("picture
// Image5", "label 80", "timer 1", "read scroll"), and then passes it on to the inner view, if it
// has one; without one it answers GetSpeedValue with `speedValue`. The operation named in
// `failing` throws a FatalError once it has been written down, instead of passing on.
class RecordingView : public SpinView {
  public:
    explicit RecordingView(SpinView* inner = nullptr) : inner_(inner) {}

    void SetDisplayPicture(FrameHolder holder) override {
        Note("picture " + std::string(HolderName(holder)), "SetDisplayPicture");
        if (inner_ != nullptr) inner_->SetDisplayPicture(holder);
    }
    void SetPeriodText(std::string_view text) override {
        Note("label " + std::string(text), "SetPeriodText");
        if (inner_ != nullptr) inner_->SetPeriodText(text);
    }
    void SetTimerPeriod(std::int32_t ms) override {
        Note("timer " + std::to_string(ms), "SetTimerPeriod");
        if (inner_ != nullptr) inner_->SetTimerPeriod(ms);
    }
    std::int16_t GetSpeedValue() override {
        Note("read scroll", "GetSpeedValue");
        return inner_ != nullptr ? inner_->GetSpeedValue() : speedValue;
    }

    std::vector<std::string> calls;
    std::int16_t speedValue = 80;
    std::string failing;

  private:
    void Note(std::string call, const std::string& operation) {
        calls.push_back(std::move(call));
        if (operation == failing) throw FatalError(operation + ": refused by the test");
    }

    SpinView* inner_;
};

}  // namespace kvirl::testing
