#include "frames/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kvirl {

namespace {

// The smallest whole number not less than numerator / denominator, for a positive denominator.
int CeilDiv(int numerator, int denominator) {
    const int quotient = numerator / denominator;
    return quotient + (numerator % denominator > 0 ? 1 : 0);
}

}  // namespace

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

void LineTo(Canvas& canvas, Point from, Point to, Ink ink) {
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    Point p = from;
    int error = dx - dy;
    // The line stops on reaching `to`, leaving that pixel as it was.
    while (p != to) {
        if (canvas.Contains(p)) canvas.Set(p, ink);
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

void FillPolygon(Canvas& canvas, std::span<const Point> corners, Ink ink) {
    // Each edge by its upper end; edges along a row bound no pixel of their own.
    struct Edge {
        Point upper;
        int rise;
        int run;
    };
    std::vector<Edge> edges;
    edges.reserve(corners.size());
    int top = canvas.Height();
    int bottom = 0;
    Point previous = corners.empty() ? Point{} : corners.back();
    for (const Point corner : corners) {
        const auto [upper, lower] =
            previous.y < corner.y ? std::pair(previous, corner) : std::pair(corner, previous);
        if (upper.y != lower.y) edges.push_back({upper, lower.y - upper.y, lower.x - upper.x});
        top = std::min(top, upper.y);
        bottom = std::max(bottom, lower.y);
        previous = corner;
    }

    std::vector<int> crossings;
    crossings.reserve(edges.size());
    for (int y = std::max(top, 0); y < std::min(bottom, canvas.Height()); ++y) {
        crossings.clear();
        for (const Edge& edge : edges) {
            // An edge bounds the rows from its upper end to just above its lower end: a top
            // edge's row is inside, a bottom edge's row outside.
            if (y < edge.upper.y || y >= edge.upper.y + edge.rise) continue;
            // The first pixel at or right of where the edge crosses this row: a pixel whose
            // corner lies on a left edge is inside.
            crossings.push_back(
                CeilDiv(edge.upper.x * edge.rise + (y - edge.upper.y) * edge.run, edge.rise));
        }
        std::sort(crossings.begin(), crossings.end());
        // Inside and outside alternate from crossing to crossing. The fill stops before the
        // right crossing's pixel: a pixel whose corner lies on a right edge is outside.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int left = std::max(crossings[i], 0);
            const int right = std::min(crossings[i + 1], canvas.Width());
            canvas.FillRow(y, left, right, ink);
        }
    }
}

}  // namespace kvirl
