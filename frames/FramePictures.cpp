#include "frames/FramePictures.h"

#include <array>
#include <vector>

#include "frames/FrameGeometry.h"
#include "frames/LineTo.h"
#include "frames/PolygonFill.h"

namespace kvirl {

namespace {

using namespace frame_geometry;

// The corners of the base the viewer sees, left to right: the equator's ends and the points
// between them.
std::vector<Point> BaseOutline(const FrameLayout& layout) {
    std::vector<Point> base{kLeftCorner};
    for (const EquatorPoint& point : layout.equatorPoints) base.push_back(point.at);
    base.push_back(kRightCorner);
    return base;
}

// Faces first, lines over them: the lines then lie on the edges the faces share, and each face
// keeps exactly the pixels its outline leaves it.
Canvas DrawPyramid(const FrameLayout& layout) {
    Canvas canvas(kWidth, kHeight);
    const std::vector<Point> base = BaseOutline(layout);

    for (std::size_t column = 0; column < layout.columnInks.size(); ++column) {
        for (const Point apex : {kTopApex, kBottomApex}) {
            const std::array<Point, 3> face = {apex, base[column], base[column + 1]};
            FillPolygon(canvas, face, layout.columnInks[column]);
        }
    }

    for (const Point apex : {kTopApex, kBottomApex}) {
        LineTo(canvas, apex, kLeftCorner, Ink::Black);
        for (const EquatorPoint& point : layout.equatorPoints) {
            if (point.edge == InnerEdge::ToEachApex) LineTo(canvas, apex, point.at, Ink::Black);
        }
        LineTo(canvas, apex, kRightCorner, Ink::Black);
    }
    for (const EquatorPoint& point : layout.equatorPoints) {
        if (point.edge == InnerEdge::ApexToApex) LineTo(canvas, kTopApex, kBottomApex, Ink::Black);
    }
    LineTo(canvas, kLeftCorner, kRightCorner, Ink::Black);
    return canvas;
}

void AddExtraRow(Canvas& canvas) {
    canvas.AddRow();
    const int row = canvas.Height() - 1;
    for (int x = 0; x <= kExtraRowLastBlack; ++x) canvas.Set({x, row}, Ink::Black);
}

}  // namespace

FramePicture DrawFramePicture(FrameHolder holder) {
    const bool drawnAsB = holder == FrameHolder::Image3 || holder == FrameHolder::Image5;
    Canvas canvas = DrawPyramid(drawnAsB ? kFrameB : kFrameA);
    // C and D are A and B a face further on: the same lines with the face colours exchanged.
    if (holder == FrameHolder::Image4 || holder == FrameHolder::Image5) {
        canvas.ExchangeInks(Ink::Red, Ink::Blue);
    }
    if (holder != FrameHolder::Image2) AddExtraRow(canvas);
    return FramePicture(canvas);
}

}  // namespace kvirl
