#include "core/PlaceInArea.h"

#include <gtest/gtest.h>

#include <cmath>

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

// At a scale the screen rounds each side of the window to its own pixels: 221 pixels at 1.5 are
// 332 of the screen's, more than 221 × 1.5, so the window goes where those still fit.
TEST(PlaceInAreaTest, AtAScaleTheWindowFitsInTheScreensOwnPixels) {
    struct Case {
        double scale;
        ScreenRect window, area;
        int screenWidth, screenHeight;  // the area's far edges in the screen's pixels
    };
    // clang-format off
    const Case cases[] = {
        {1.5,  {449, 300, 225, 221}, {0, 0, 683, 512}, 1024, 768},
        {1.5,  {800, 600, 225, 221}, {0, 0, 683, 512}, 1024, 768},
        {1.25, {449, 300, 225, 221}, {0, 0, 819, 614}, 1024, 768},
        {1.75, {449, 300, 225, 221}, {0, 0, 585, 439}, 1024, 768},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const ScreenRect placed = PlaceInAreaAtScale(c.window, c.area, c.scale);
        EXPECT_EQ(placed.width, c.window.width);
        EXPECT_EQ(placed.height, c.window.height);
        // Qt's rounding of a window's place and size to the screen's pixels.
        const auto onScreen = [&](int length) { return std::lround(length * c.scale); };
        EXPECT_LE(onScreen(placed.left) + onScreen(placed.width), c.screenWidth);
        EXPECT_LE(onScreen(placed.top) + onScreen(placed.height), c.screenHeight);
        EXPECT_GE(placed.left, 0);
        EXPECT_GE(placed.top, 0);
    }
    // At scale 1 it is PlaceInArea.
    const ScreenRect window{449, 300, 225, 221}, area{0, 0, 682, 512};
    EXPECT_EQ(PlaceInAreaAtScale(window, area, 1.0), PlaceInArea(window, area));
    EXPECT_EQ(PlaceInAreaAtScale({449, 300, 225, 221}, {0, 0, 1024, 768}, 1.0).top, 300);
}

// The frame counts as part of the window: each of its sides, as wide as it is, lies in the area
// too, and the client area inside it moves with it.
TEST(PlaceInAreaTest, AFramedWindowLiesInTheAreaFrameAndAll) {
    struct Case {
        const char* what;
        ScreenRect client;
        FrameMargins frame;
        ScreenRect area;
        int expectedLeft, expectedTop;
    };
    // A frame of unequal sides, so that each is seen: 1 at the left, 20 at the top (the title
    // bar), 3 at the right, 5 at the bottom.
    const FrameMargins frame{1, 20, 3, 5};
    // clang-format off
    const Case cases[] = {
        {"fits with its frame",         {449, 300, 225, 221}, frame, {0, 0, 1024, 768}, 449, 300},
        {"frame past the bottom",       {449, 300, 225, 221}, frame, {0, 0, 1024, 524}, 449, 298},
        {"frame past the right",        {797, 300, 225, 221}, frame, {0, 0, 1024, 768}, 796, 300},
        {"title bar above the area",    {449,  10, 225, 221}, frame, {0, 0, 1024, 768}, 449,  20},
        {"left border left of it",      {0,   300, 225, 221}, frame, {0, 0, 1024, 768},   1, 300},
        {"unframed",                    {449, 300, 225, 221}, {},    {0, 0, 1024, 500}, 449, 279},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect placed = PlaceFramedInArea(c.client, c.frame, c.area, 1.0);
        EXPECT_EQ(placed, (ScreenRect{c.expectedLeft, c.expectedTop, 225, 221}));
    }
}

// A frame told in the screen's pixels covers at least as much in the window's: 20 screen pixels
// at 1.5 are 13⅓ window pixels, so 14.
TEST(PlaceInAreaTest, AFrameInScreenPixelsIsRoundedUpToWindowPixels) {
    EXPECT_EQ(FrameInWindowPixels({1, 20, 3, 0}, 1.0), (FrameMargins{1, 20, 3, 0}));
    EXPECT_EQ(FrameInWindowPixels({1, 20, 3, 0}, 1.5), (FrameMargins{1, 14, 2, 0}));
    EXPECT_EQ(FrameInWindowPixels({1, 20, 4, 5}, 2.0), (FrameMargins{1, 10, 2, 3}));
}

}  // namespace
}  // namespace kvirl
