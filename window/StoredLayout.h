#pragma once

#include <string_view>

#include "core/FrameHolder.h"

namespace kvirl {

// The window's places and sizes are stored in twips (1/1440 inch); the pixel sizes the window
// takes assume 15 twips a pixel.
inline constexpr int kTwipsPerPixel = 15;

constexpr int PixelsFromTwips(int twips) {
    return twips / kTwipsPerPixel;
}

struct StoredControl {
    std::string_view name;
    // In twips, within the window's client area; a timer has no place.
    int left = 0, top = 0, width = 0, height = 0;
    std::string_view caption = {};
};

// One row per control, in the order the window creates them. Image5 to Image2 lie outside the
// client area: they only keep the frame pictures and are never displayed.
struct StoredLayout {
    StoredControl command2, command1, vScroll1, timer1, label1, image5, image4, image3, image2,
        image1;
};

// clang-format off
inline constexpr StoredLayout kStoredLayout = {
//   name                                left   top  width  height  caption
    {"Command2",                         1680,  2760,  1095,   375, "Вправо"},
    {"Command1",                          240,  2760,  1095,   375, "Влево"},
    {"VScroll1",                         3000,   360,   255,  2775},
    {"Timer1"},
    {"Label1",                           2880,     0,   615,   255},
    {HolderName(FrameHolder::Image5),    3360,  3960,  2730,  2445},
    {HolderName(FrameHolder::Image4),     360,  4080,  2730,  2445},
    {HolderName(FrameHolder::Image3),    6360,   840,  2730,  2445},
    {HolderName(FrameHolder::Image2),    6360,  3720,  2730,  2430},
    {"Image1",                            120,   120,  2655,  2535},
};
// clang-format on

// The window: its client area's size and its top-left corner on the screen, in twips.
inline constexpr std::string_view kWindowName = "Form1";
inline constexpr std::string_view kWindowCaption = "Квирл";
inline constexpr int kClientWidthTwips = 3375;
inline constexpr int kClientHeightTwips = 3315;
inline constexpr int kWindowLeftTwips = 6735;
inline constexpr int kWindowTopTwips = 4500;

// The settings beyond place and caption. Timer1 and VScroll1 both start at kStartPeriodMs.
inline constexpr int kStartPeriodMs = 80;
inline constexpr int kSpeedMinimumMs = 1;
inline constexpr int kSpeedMaximumMs = 120;
inline constexpr int kSpeedArrowStep = 1;
inline constexpr int kSpeedTrackStep = 5;
inline constexpr std::string_view kLabelFontFamily = "MS Sans Serif";
inline constexpr int kLabelFontPoints = 12;

}  // namespace kvirl
