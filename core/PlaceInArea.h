#pragma once

#include <algorithm>
#include <cmath>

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

// PlaceInArea for a window whose pixels are each `scale` pixels of the screen, as under a high-DPI
// scale of 1.5: the screen rounds the window's place and each of its sides to its own pixels,
// which can make a side up to half a screen pixel longer than the scaled length. The window is
// placed as if each side were as many whole window pixels as its rounded length covers, so that
// it lies in the area in the screen's own pixels too.
inline ScreenRect PlaceInAreaAtScale(const ScreenRect& window, const ScreenRect& area,
                                     double scale) {
    const auto covered = [scale](int length) {
        return static_cast<int>(std::ceil(std::round(length * scale) / scale - 1e-9));
    };
    const ScreenRect placed =
        PlaceInArea({window.left, window.top, covered(window.width), covered(window.height)}, area);
    return {placed.left, placed.top, window.width, window.height};
}

// How far the frame a window system draws around a window's client area reaches past each of
// its sides.
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend constexpr bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

// A frame measured in the screen's pixels, in the pixels of a window whose pixels are each
// `scale` of the screen's: each side rounded up, so that the frame in window pixels covers the
// whole of it.
inline FrameMargins FrameInWindowPixels(const FrameMargins& frame, double scale) {
    const auto pixels = [scale](int screenPixels) {
        return static_cast<int>(std::ceil(screenPixels / scale));
    };
    return {pixels(frame.left), pixels(frame.top), pixels(frame.right), pixels(frame.bottom)};
}

// Where a client area `client` with `frame` around it goes so that the window, frame included,
// lies in `area` (PlaceInAreaAtScale): the client area's new place, all in window pixels.
inline ScreenRect PlaceFramedInArea(const ScreenRect& client, const FrameMargins& frame,
                                    const ScreenRect& area, double scale) {
    const ScreenRect framed{client.left - frame.left, client.top - frame.top,
                            frame.left + client.width + frame.right,
                            frame.top + client.height + frame.bottom};
    const ScreenRect placed = PlaceInAreaAtScale(framed, area, scale);
    return {placed.left + frame.left, placed.top + frame.top, client.width, client.height};
}

}  // namespace kvirl
