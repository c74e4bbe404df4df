/*
 * Walks the line in whole-number arithmetic, passing over pixels off the canvas without ending the
 * walk.
 */
#include "frames/LineTo.h"

#include <cstdlib>

namespace kvirl {

void LineTo(Canvas& canvas, Point from, Point to, Ink ink) {
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    Point p = from;
    int error = dx - dy;
    while (p != to) {
        if (canvas.Contains(p)) canvas.Set(p, ink);
        // Both tests read this one value, so a step can be diagonal: (0,0) to (3,1) goes from
        // (1,0) to (2,1).
        const int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            p.x += stepX;
        }
        if (twice < dx) {
            error += dx;
            p.y += stepY;
        }
    }
}

}  // namespace kvirl
