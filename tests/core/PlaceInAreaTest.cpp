#include "core/PlaceInArea.h"

#include <gtest/gtest.h>

namespace kvirl {
namespace {

// The window of 225 × 221 pixels stored at 449, 300 on the screens it meets: a whole one, a
// free area that a task bar or a second screen puts away from 0, 0, and one it does not fit.
TEST(PlaceInAreaTest, LeavesAWindowThatFitsAndMovesOneThatDoesNotJustEnough) {
    struct Case {
        const char* what;
        ScreenRect window, area, expected;
    };
    // clang-format off
    const Case cases[] = {
        {"fits",                         {449, 300, 225, 221}, {0,   0, 1024, 768}, {449, 300, 225, 221}},
        {"touches the far edges",        {799, 547, 225, 221}, {0,   0, 1024, 768}, {799, 547, 225, 221}},
        {"touches the near edges",       {0,   0,   225, 221}, {0,   0, 1024, 768}, {0,   0,   225, 221}},
        {"past the bottom at 1.5×",      {449, 300, 225, 221}, {0,   0,  682, 512}, {449, 291, 225, 221}},
        {"past the right and bottom",    {600, 400, 225, 221}, {0,   0,  682, 512}, {457, 291, 225, 221}},
        {"a pixel past the right",       {800, 300, 225, 221}, {0,   0, 1024, 768}, {799, 300, 225, 221}},
        {"above and left of the area",   {-50, -20, 225, 221}, {0,   0, 1024, 768}, {0,   0,   225, 221}},
        {"under a task bar at the top",  {449,  10, 225, 221}, {0,  40, 1024, 728}, {449,  40, 225, 221}},
        {"on a second screen",           {1500, 900, 225, 221}, {1024, 0, 800, 600}, {1500, 379, 225, 221}},
        {"taller than the area",         {449, 300, 225, 221}, {0,   0,  400, 200}, {175,   0, 225, 221}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect placed = PlaceInArea(c.window, c.area);
        EXPECT_EQ(placed.left, c.expected.left);
        EXPECT_EQ(placed.top, c.expected.top);
        EXPECT_EQ(placed.width, c.window.width) << "the window's size changed";
        EXPECT_EQ(placed.height, c.window.height) << "the window's size changed";
    }
}

}  // namespace
}  // namespace kvirl
