#include "frames/FramePictures.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "frames/BmpFile.h"
#include "frames/FrameGeometry.h"

namespace kvirl {

FramePicture::FramePicture(const Canvas& canvas)
    : width_(canvas.Width()), height_(canvas.Height()), bytes_(EncodeBmp(canvas)) {}

Rgb FramePicture::PixelAt(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) {
        throw std::out_of_range("pixel outside the frame picture");
    }
    const std::size_t offset =
        bmp::kPixelOffset +
        static_cast<std::size_t>((height_ - 1 - y) *
                                 bitmap::RowStride(width_, bmp::kBitsPerPixel)) +
        static_cast<std::size_t>(x * bmp::kBytesPerPixel);
    return {bytes_[offset + 2], bytes_[offset + 1], bytes_[offset]};
}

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
// keeps exactly the pixels its outline leaves it. Every line runs from an apex, or along the
// equator from the left corner, and leaves out its last pixel: so the right corner stays
// background and an equator point that lies below the equator keeps its face's colour.
void DrawPyramid(Canvas& canvas, const FrameLayout& layout) {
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
}

// How each holder's frame comes about. C and D are A and B a face further on: the same drawing
// with the face colours exchanged. The frames after A carry one more row, below the pyramid.
struct FrameRecipe {
    FrameHolder holder;
    const FrameLayout& layout;
    bool exchangeRedAndBlue;
    bool extraRow;
};

using enum FrameHolder;
// clang-format off
//                                holder  drawing  red<->blue  extra row
constexpr FrameRecipe kRecipes[] = {
    /* A */                       {Image2, kFrameA, false,      false},
    /* B */                       {Image3, kFrameB, false,      true},
    /* C */                       {Image4, kFrameA, true,       true},
    /* D */                       {Image5, kFrameB, true,       true},
};
// clang-format on

const FrameRecipe& RecipeFor(FrameHolder holder) {
    for (const FrameRecipe& recipe : kRecipes) {
        if (recipe.holder == holder) return recipe;
    }
    throw std::invalid_argument("no frame for this holder");
}

}  // namespace

FramePicture DrawFramePicture(FrameHolder holder) {
    const FrameRecipe& recipe = RecipeFor(holder);
    Canvas canvas(kWidth, recipe.extraRow ? kHeight + 1 : kHeight);
    DrawPyramid(canvas, recipe.layout);
    if (recipe.exchangeRedAndBlue) canvas.ExchangeInks(Ink::Red, Ink::Blue);
    if (recipe.extraRow) canvas.FillRow(kHeight, 0, kExtraRowLastBlack + 1, Ink::Black);
    return FramePicture(canvas);
}

}  // namespace kvirl
