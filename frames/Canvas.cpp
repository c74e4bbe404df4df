#include "frames/Canvas.h"

namespace kvirl {

void Canvas::ExchangeInks(Ink from, Ink to) {
    for (Ink& ink : inks_) {
        if (ink == from) {
            ink = to;
        } else if (ink == to) {
            ink = from;
        }
    }
}

void Canvas::AddRow() {
    ++height_;
    inks_.resize(static_cast<std::size_t>(width_ * height_), Ink::Background);
}

}  // namespace kvirl
