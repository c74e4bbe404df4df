#pragma once

#include <cstdint>

namespace kvirl {

// A 24-bit colour, as the program's pictures and icon store their pixels.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace kvirl
