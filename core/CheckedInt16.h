#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/FatalError.h"

namespace kvirl {

// 16-bit addition that refuses to wrap: an overflow is a fatal error naming the overflowed
// quantity, never a silent wrap-around.
inline std::int16_t CheckedAdd16(std::int16_t a, std::int16_t b, std::string_view what) {
    std::int16_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw FatalError("16-bit overflow in " + std::string(what) + ": " + std::to_string(a) +
                         " + " + std::to_string(b));
    }
    return sum;
}

}  // namespace kvirl
