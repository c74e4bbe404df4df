/*
 * Checks that CheckedAdd16 gives exact sums right up to both ends of the 16-bit range, and that
 * one step past either end it throws a FatalError naming the quantity.
 */
#include "core/CheckedInt16.h"

#include <gtest/gtest.h>

#include <limits>

namespace kvirl {
namespace {

constexpr std::int16_t kMax = std::numeric_limits<std::int16_t>::max();
constexpr std::int16_t kMin = std::numeric_limits<std::int16_t>::min();

TEST(CheckedAdd16Test, AddsUpToTheLimits) {
    EXPECT_EQ(CheckedAdd16(3, 1, "x"), 4);
    EXPECT_EQ(CheckedAdd16(kMax - 1, 1, "x"), kMax);
    EXPECT_EQ(CheckedAdd16(kMin + 1, -1, "x"), kMin);
}

TEST(CheckedAdd16Test, OverflowIsAFatalErrorNamingTheQuantity) {
    // One pair per end: 32767 + 1 must read "16-bit overflow in FrameStep: 32767 + 1", and -32768
    // takes -1.
    for (const auto& [a, b] : {std::pair<std::int16_t, std::int16_t>{kMax, 1}, {kMin, -1}}) {
        try {
            CheckedAdd16(a, b, "FrameStep");
            ADD_FAILURE() << a << " + " << b << " did not overflow";
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), ("16-bit overflow in FrameStep: " + std::to_string(a) +
                                        " + " + std::to_string(b))
                                           .c_str());
        }
    }
}

}  // namespace
}  // namespace kvirl
