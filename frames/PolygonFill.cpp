#include "frames/PolygonFill.h"

#include <algorithm>
#include <vector>

namespace kvirl {

namespace {

// The smallest whole number not less than numerator / denominator, for a positive denominator.
int CeilDiv(int numerator, int denominator) {
    const int quotient = numerator / denominator;
    return quotient + (numerator % denominator > 0 ? 1 : 0);
}

}  // namespace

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
            if (y < edge.upper.y || y >= edge.upper.y + edge.rise) continue;
            // The first pixel at or right of where the edge crosses this row.
            crossings.push_back(
                CeilDiv(edge.upper.x * edge.rise + (y - edge.upper.y) * edge.run, edge.rise));
            // A row meets only a few edges: keeping the crossings in order as they come is
            // cheaper than sorting them afterwards.
            for (auto i = crossings.end() - 1; i != crossings.begin() && *(i - 1) > *i; --i) {
                std::iter_swap(i - 1, i);
            }
        }
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int left = std::max(crossings[i], 0);
            const int right = std::min(crossings[i + 1], canvas.Width());
            canvas.FillRow(y, left, right, ink);
        }
    }
}

}  // namespace kvirl
