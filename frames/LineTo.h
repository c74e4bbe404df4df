#pragma once

#include "frames/Canvas.h"

namespace kvirl {

// Steps a one-pixel line from `from` towards `to` the way the platform's LineTo does: every
// pixel of the Bresenham line but the last, so lines joined end to start never set a pixel twice.
void LineTo(Canvas& canvas, Point from, Point to, Ink ink);

}  // namespace kvirl
