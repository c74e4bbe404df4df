#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bitmap/Rgb.h"
#include "core/FrameHolder.h"
#include "frames/Canvas.h"

namespace kvirl {

// One frame as a complete BMP file in memory, ready to hand to an image reader as it is.
class FramePicture {
  public:
    explicit FramePicture(const Canvas& canvas);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The whole file, headers included.
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    // Read back from the file's pixels, top-left origin; meant for checks, not for drawing.
    Rgb PixelAt(int x, int y) const;

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
};

// Draws the frame a holder keeps: A for Image2, B for Image3, C for Image4, D for Image5.
// Cheap enough to run once per holder at start-up.
FramePicture DrawFramePicture(FrameHolder holder);

}  // namespace kvirl
