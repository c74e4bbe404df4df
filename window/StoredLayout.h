#pragma once

#include <string_view>

#include "core/Form1.h"
#include "core/FrameHolder.h"

namespace kvirl {

// The window's places and sizes are stored in twips (1/1440 inch); the pixel sizes the window
// takes assume 15 twips a pixel.
inline constexpr int kTwipsPerPixel = 15;

constexpr int PixelsFromTwips(int twips) {
    return twips / kTwipsPerPixel;
}

// Everything stored of one control, or of the window itself. Places are in twips, a control's
// within the window's client area, the window's on the screen; a timer has none. What
// assistive tools are told: a name where the caption does not say what the control is (an
// empty one leaves the caption, or the label's number, as its name), and what it does.
struct StoredControl {
    std::string_view name;
    int left = 0, top = 0, width = 0, height = 0;
    std::string_view caption = {};
    std::string_view accessibleName = {};
    std::string_view accessibleDescription = {};
};

// The window and one row per control, in the order the window creates them. Image5 to Image2
// lie outside the client area: they only keep the frame pictures and are never displayed, so
// no reader is told of them.
struct StoredLayout {
    StoredControl form1, command2, command1, vScroll1, timer1, label1, image5, image4, image3,
        image2, image1;
};

// clang-format off
inline constexpr StoredLayout kStoredLayout = {
//   name                              left   top  width height caption   accessible name and description
    {"Form1",                          6735, 4500,  3375, 3315, "Квирл",  "", "Вращающаяся двойная пирамида"},
    {"Command2",                       1680, 2760,  1095,  375, "Вправо", "", "Вращать пирамиду вправо"},
    {"Command1",                        240, 2760,  1095,  375, "Влево",  "", "Вращать пирамиду влево"},
    {"VScroll1",                       3000,  360,   255, 2775, "",       "Период, мс", "Время между кадрами, от 1 до 120 мс"},
    {"Timer1"},
    {"Label1",                         2880,    0,   615,  255, "",       "", "Время между кадрами в миллисекундах"},
    {HolderName(FrameHolder::Image5),  3360, 3960,  2730, 2445},
    {HolderName(FrameHolder::Image4),   360, 4080,  2730, 2445},
    {HolderName(FrameHolder::Image3),  6360,  840,  2730, 2445},
    {HolderName(FrameHolder::Image2),  6360, 3720,  2730, 2430},
    {"Image1",                          120,  120,  2655, 2535, "",       "Пирамида", "Двойная пирамида с красными и синими гранями"},
};
// clang-format on

// The settings beyond the rows. Timer1 and VScroll1 start at the period the load handler sets.
inline constexpr int kStartPeriodMs = Form1::kStartPeriodMs;
inline constexpr int kSpeedMinimumMs = 1;
inline constexpr int kSpeedMaximumMs = 120;
inline constexpr int kSpeedArrowStep = 1;
inline constexpr int kSpeedTrackStep = 5;
inline constexpr std::string_view kLabelFontFamily = "MS Sans Serif";
inline constexpr int kLabelFontPoints = 12;

}  // namespace kvirl
