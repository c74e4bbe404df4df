#pragma once

#include <cstdint>
#include <vector>

#include "core/Rgb.h"
#include "frames/Canvas.h"

namespace kvirl {

// The colour each ink stands for in the picture files.
Rgb InkColour(Ink ink);

namespace bmp {
inline constexpr int kFileHeaderSize = 14;
inline constexpr int kInfoHeaderSize = 40;
inline constexpr int kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
inline constexpr int kBytesPerPixel = 3;

// Rows are padded to whole 32-bit words.
constexpr int RowStride(int width) {
    return (width * kBytesPerPixel + 3) / 4 * 4;
}
}  // namespace bmp

// The canvas as a complete 24-bit uncompressed BMP file: bottom row first, blue-green-red.
std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas);

}  // namespace kvirl
