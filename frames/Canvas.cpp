#include "frames/Canvas.h"

#include <algorithm>

namespace kvirl {

void Canvas::FillRow(int y, int from, int to, Ink ink) {
    if (from >= to) return;
    std::fill(inks_.begin() + static_cast<std::ptrdiff_t>(Index({from, y})),
              inks_.begin() + static_cast<std::ptrdiff_t>(Index({to, y})), ink);
}

void Canvas::ExchangeInks(Ink from, Ink to) {
    // Written without branches so that the compiler can do many pixels at a time.
    for (Ink& ink : inks_) {
        ink = ink == from ? to : (ink == to ? from : ink);
    }
}

}  // namespace kvirl
