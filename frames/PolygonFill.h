#pragma once

#include <span>

#include "frames/Canvas.h"

namespace kvirl {

// Fills the inside of a polygon as the platform's Polygon call does with the alternate rule: a
// pixel belongs to it when its top-left corner lies inside, counting left and top edges in and
// right and bottom edges out, so faces that share an edge never overlap nor leave a gap between
// them.
void FillPolygon(Canvas& canvas, std::span<const Point> corners, Ink ink);

}  // namespace kvirl
