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
    if (corners.size() < 3) return;
    const auto [lowest, highest] = std::minmax_element(corners.begin(), corners.end(),
                                                       [](Point a, Point b) { return a.y < b.y; });
    std::vector<int> crossings;
    crossings.reserve(corners.size());
    for (int y = std::max(lowest->y, 0); y < std::min(highest->y, canvas.Height()); ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Point from = corners[i];
            Point to = corners[(i + 1) % corners.size()];
            if (from.y == to.y) continue;
            if (from.y > to.y) std::swap(from, to);
            if (y < from.y || y >= to.y) continue;
            // The first pixel at or right of where the edge crosses this row.
            const int rise = to.y - from.y;
            crossings.push_back(CeilDiv(from.x * rise + (y - from.y) * (to.x - from.x), rise));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int left = std::max(crossings[i], 0);
            const int right = std::min(crossings[i + 1], canvas.Width());
            for (int x = left; x < right; ++x) canvas.Set({x, y}, ink);
        }
    }
}

}  // namespace kvirl
