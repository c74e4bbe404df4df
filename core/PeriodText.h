#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace kvirl {

// The tick period written as a plain decimal integer ("80", "-5"), formatted into a buffer of
// its own so that a tick never touches the heap.
class PeriodText {
  public:
    explicit PeriodText(std::int16_t period) {
        const auto result = std::to_chars(digits_.data(), digits_.data() + digits_.size(), period);
        length_ = static_cast<std::size_t>(result.ptr - digits_.data());
    }

    std::string_view View() const { return {digits_.data(), length_}; }

  private:
    // "-32768" is the longest a 16-bit value can be.
    std::array<char, 6> digits_{};
    std::size_t length_ = 0;
};

}  // namespace kvirl
