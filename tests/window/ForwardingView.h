#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/FatalError.h"
#include "core/SpinView.h"

namespace kvirl::testing {

// Passes every call on to the window's own view and writes it down, one line per call; an
// operation named in `failing` throws instead of passing on.
class ForwardingView : public SpinView {
  public:
    explicit ForwardingView(SpinView& inner) : inner_(inner) {}

    void SetDisplayPicture(FrameHolder holder) override {
        Note("picture " + std::string(HolderName(holder)), "SetDisplayPicture");
        inner_.SetDisplayPicture(holder);
    }
    void SetPeriodText(std::string_view text) override {
        Note("label " + std::string(text), "SetPeriodText");
        inner_.SetPeriodText(text);
    }
    void SetTimerPeriod(std::int32_t ms) override {
        Note("timer " + std::to_string(ms), "SetTimerPeriod");
        inner_.SetTimerPeriod(ms);
    }
    std::int16_t GetSpeedValue() override {
        Note("read scroll", "GetSpeedValue");
        return inner_.GetSpeedValue();
    }

    std::vector<std::string> calls;
    std::string failing;

  private:
    void Note(std::string call, const std::string& operation) {
        calls.push_back(std::move(call));
        if (operation == failing) throw FatalError(operation + ": refused by the test");
    }

    SpinView& inner_;
};

}  // namespace kvirl::testing
