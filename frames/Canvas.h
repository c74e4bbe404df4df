#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kvirl {

// The four inks a frame is drawn with; the picture file maps them to its colours only when it
// is written, so exchanging red and blue is a matter of swapping two inks.
enum class Ink : std::uint8_t { Background, Red, Blue, Black };

struct Point {
    int x;
    int y;
    friend bool operator==(Point, Point) = default;
};

// A frame while it is being drawn: one ink per pixel, top-left origin.
class Canvas {
  public:
    Canvas(int width, int height)
        : width_(width), height_(height), inks_(static_cast<std::size_t>(width * height)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(Point p) const { return p.x >= 0 && p.x < width_ && p.y >= 0 && p.y < height_; }

    Ink At(Point p) const { return inks_[Index(p)]; }
    void Set(Point p, Ink ink) { inks_[Index(p)] = ink; }
    // Inks the pixels from x = `from` up to but not including x = `to` in row `y`.
    void FillRow(int y, int from, int to, Ink ink);
    // One row's inks, left to right.
    std::span<const Ink> Row(int y) const {
        return std::span(inks_).subspan(Index({0, y}), static_cast<std::size_t>(width_));
    }

    // Gives every pixel of `from` the ink `to` and every pixel of `to` the ink `from`.
    void ExchangeInks(Ink from, Ink to);

  private:
    std::size_t Index(Point p) const { return static_cast<std::size_t>(p.y * width_ + p.x); }

    int width_;
    int height_;
    std::vector<Ink> inks_;
};

// Draws a one-pixel line from `from` towards `to` along the Bresenham line. The line leaves out
// its last pixel, so lines joined end to start never set a pixel twice.
void LineTo(Canvas& canvas, Point from, Point to, Ink ink);

// Fills the pixels whose top-left corner lies inside the polygon, a corner on a left or top edge
// counting as inside and one on a right or bottom edge as outside, so that faces that share an
// edge neither overlap nor leave a gap between them.
void FillPolygon(Canvas& canvas, std::span<const Point> corners, Ink ink);

}  // namespace kvirl
