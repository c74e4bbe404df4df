#pragma once

#include <array>
#include <string_view>

namespace kvirl {

// What screen readers and other assistive tools are told about the controls, beside the stored
// layout: a short name where the control's own text does not say what it is, and a description
// of what it does. An empty name leaves the control's own text (the window's caption, a
// button's caption, the label's number) as its name.
struct AccessibleControlText {
    std::string_view control;
    std::string_view name;
    std::string_view description;
};

// clang-format off
inline constexpr std::array<AccessibleControlText, 6> kAccessibleControlTexts = {{
//   control     name           description
    {"Form1",    "",            "Вращающаяся двойная пирамида"},
    {"Command1", "",            "Вращать пирамиду влево"},
    {"Command2", "",            "Вращать пирамиду вправо"},
    {"VScroll1", "Период, мс",  "Время между кадрами, от 1 до 120 мс"},
    {"Label1",   "",            "Время между кадрами в миллисекундах"},
    {"Image1",   "Пирамида",    "Двойная пирамида с красными и синими гранями"},
}};
// clang-format on

}  // namespace kvirl
