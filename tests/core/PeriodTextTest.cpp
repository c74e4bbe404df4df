/*
 * Compares PeriodText's output with the expected decimal text for positive, zero and negative
 * periods.
 */
#include "core/PeriodText.h"

#include <gtest/gtest.h>

namespace kvirl {
namespace {

TEST(PeriodTextTest, WritesPlainDecimalDigits) {
    // The longest text is "-32768", six characters with its sign.
    const std::pair<std::int16_t, std::string_view> cases[] = {
        {80, "80"}, {1, "1"},           {120, "120"},    {0, "0"},
        {-5, "-5"}, {-32768, "-32768"}, {32767, "32767"}};
    for (const auto& [period, text] : cases) {
        EXPECT_EQ(PeriodText(period).View(), text) << period;
    }
}

}  // namespace
}  // namespace kvirl
