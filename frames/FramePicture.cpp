/*
 * Encodes a canvas once into BMP file bytes, then answers pixel queries by decoding from those
 * same bytes.
 */
#include "frames/FramePicture.h"

#include <stdexcept>

#include "frames/BmpFile.h"

namespace kvirl {

FramePicture::FramePicture(const Canvas& canvas)
    : width_(canvas.Width()), height_(canvas.Height()), bytes_(EncodeBmp(canvas)) {}

Rgb FramePicture::PixelAt(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) {
        throw std::out_of_range("pixel outside the frame picture");
    }
    // Rows are stored bottom first, so y = 0 reads the last stored row.
    const std::size_t offset =
        bmp::kPixelOffset + static_cast<std::size_t>((height_ - 1 - y) * bmp::RowStride(width_)) +
        static_cast<std::size_t>(x * bmp::kBytesPerPixel);
    // Each pixel is stored blue, green, red.
    return {bytes_[offset + 2], bytes_[offset + 1], bytes_[offset]};
}

}  // namespace kvirl
