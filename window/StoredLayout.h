#pragma once

#include <array>
#include <string_view>

namespace kvirl {

// Where the window and its controls stand, as stored in twips (1/1440 inch); the screen the
// layout was made on had 15 twips to a pixel, which is how the window converts them.
inline constexpr int kTwipsPerPixel = 15;

constexpr int PixelsFromTwips(int twips) {
    return twips / kTwipsPerPixel;
}

enum class ControlKind { PushButton, ScrollBar, Timer, Label, ImageBox };

struct StoredControl {
    std::string_view name;
    ControlKind kind;
    int left, top, width, height;  // twips; a timer has no place
    std::string_view caption;
};

inline constexpr int kClientWidthTwips = 3375;
inline constexpr int kClientHeightTwips = 3315;
inline constexpr int kWindowLeftTwips = 6735;
inline constexpr int kWindowTopTwips = 4500;

// The controls in the order they are created. Image2 to Image5 lie outside the client area:
// they only keep the frame pictures and are never displayed.
// clang-format off
inline constexpr std::array<StoredControl, 10> kStoredControls = {{
//   name        kind                      left   top  width  height  caption
    {"Command2", ControlKind::PushButton,  1680,  2760,  1095,   375, "Вправо"},
    {"Command1", ControlKind::PushButton,   240,  2760,  1095,   375, "Влево"},
    {"VScroll1", ControlKind::ScrollBar,   3000,   360,   255,  2775, ""},
    {"Timer1",   ControlKind::Timer,          0,     0,     0,     0, ""},
    {"Label1",   ControlKind::Label,       2880,     0,   615,   255, ""},
    {"Image5",   ControlKind::ImageBox,    3360,  3960,  2730,  2445, ""},
    {"Image4",   ControlKind::ImageBox,     360,  4080,  2730,  2445, ""},
    {"Image3",   ControlKind::ImageBox,    6360,   840,  2730,  2445, ""},
    {"Image2",   ControlKind::ImageBox,    6360,  3720,  2730,  2430, ""},
    {"Image1",   ControlKind::ImageBox,     120,   120,  2655,  2535, ""},
}};
// clang-format on

// The settings beyond place and caption.
inline constexpr int kSpeedMinimumMs = 1;
inline constexpr int kSpeedMaximumMs = 120;
inline constexpr int kSpeedStartMs = 80;
inline constexpr int kSpeedArrowStep = 1;
inline constexpr int kSpeedTrackStep = 5;
inline constexpr int kTimerStartPeriodMs = 80;
inline constexpr std::string_view kWindowCaption = "Квирл";
inline constexpr std::string_view kLabelFontFamily = "MS Sans Serif";
inline constexpr int kLabelFontPoints = 12;

}  // namespace kvirl
