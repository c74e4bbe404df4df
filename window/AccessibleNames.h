#pragma once

#include <string_view>

namespace kvirl {

// What screen readers and other assistive tools are told about the window and the controls it
// shows, beside their stored layout: a short name where the control's own text does not say what
// it is, and a description of what it does. An empty name leaves the control's own text (the
// window's caption, a button's caption, the label's number) as its name. The holders are never
// shown, so they have no row.
struct AccessibleText {
    std::string_view name;
    std::string_view description;
};

struct AccessibleTexts {
    AccessibleText form1, command2, command1, vScroll1, label1, image1;
};

// clang-format off
inline constexpr AccessibleTexts kAccessibleTexts = {
//                 name           description
    .form1    = {"",            "Вращающаяся двойная пирамида"},
    .command2 = {"",            "Вращать пирамиду вправо"},
    .command1 = {"",            "Вращать пирамиду влево"},
    .vScroll1 = {"Период, мс",  "Время между кадрами, от 1 до 120 мс"},
    .label1   = {"",            "Время между кадрами в миллисекундах"},
    .image1   = {"Пирамида",    "Двойная пирамида с красными и синими гранями"},
};
// clang-format on

}  // namespace kvirl
