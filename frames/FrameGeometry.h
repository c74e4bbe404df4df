#pragma once

#include <array>
#include <span>

#include "frames/Canvas.h"

namespace kvirl::frame_geometry {

inline constexpr int kWidth = 182;
// The height of the pyramid's picture; the frames after A add a row below it.
inline constexpr int kHeight = 162;

// The double pyramid seen from the height of its common base, the same in every frame: the two
// apexes and the corners at the ends of the equator.
inline constexpr Point kTopApex{92, 7};
inline constexpr Point kBottomApex{86, 160};
inline constexpr Point kLeftCorner{5, 77};
inline constexpr Point kRightCorner{178, 81};

// How an edge of the base that faces the viewer is drawn: a line from each apex down or up to
// its point on the equator, or, where the point lies straight between the apexes, one line from
// apex to apex through it.
enum class InnerEdge : bool { ToEachApex, ApexToApex };

struct EquatorPoint {
    Point at;
    InnerEdge edge;
};

// One of the two drawn frames: its equator points left to right, and the ink of each column of
// faces between them, left to right (the same above and below the equator).
struct FrameLayout {
    std::span<const EquatorPoint> equatorPoints;
    std::span<const Ink> columnInks;
};

using enum InnerEdge;
using enum Ink;
// clang-format off
inline constexpr std::array<EquatorPoint, 2> kFrameAEquator = {{
    {{51, 79}, ToEachApex},
    {{130, 80}, ToEachApex},
}};
inline constexpr std::array<Ink, 3> kFrameAColumns = {Red, Blue, Red};

inline constexpr std::array<EquatorPoint, 3> kFrameBEquator = {{
    {{31, 78}, ToEachApex},
    {{89, 79}, ApexToApex},
    {{153, 81}, ToEachApex},
}};
inline constexpr std::array<Ink, 4> kFrameBColumns = {Blue, Red, Blue, Red};
// clang-format on

inline constexpr FrameLayout kFrameA{kFrameAEquator, kFrameAColumns};
inline constexpr FrameLayout kFrameB{kFrameBEquator, kFrameBColumns};

// The row the frames after A carry below the picture is black up to this column and background
// after it.
inline constexpr int kExtraRowLastBlack = 90;

}  // namespace kvirl::frame_geometry
