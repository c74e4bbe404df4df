#pragma once

#include <algorithm>

namespace kvirl {

// A rectangle on the screen, in the screen's pixels.
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    friend constexpr bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where a window whose outline (frame included) is `window` opens in the free part of its screen,
// `area`: where it is when the whole of it fits, otherwise moved in just enough. One longer than
// the area on a side keeps its left or top edge, and so its title bar, inside the area.
constexpr ScreenRect PlaceInArea(const ScreenRect& window, const ScreenRect& area) {
    const auto movedIn = [](int start, int length, int areaStart, int areaLength) {
        return std::max(std::min(start, areaStart + areaLength - length), areaStart);
    };
    return {movedIn(window.left, window.width, area.left, area.width),
            movedIn(window.top, window.height, area.top, area.height), window.width, window.height};
}

}  // namespace kvirl
