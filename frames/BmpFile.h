#pragma once

#include <cstdint>
#include <vector>

#include "bitmap/BitmapWriter.h"
#include "bitmap/Rgb.h"
#include "frames/Canvas.h"

namespace kvirl {

// The colour each ink stands for in the picture files.
Rgb InkColour(Ink ink);

namespace bmp {
inline constexpr int kFileHeaderSize = 14;
inline constexpr int kPixelOffset = kFileHeaderSize + bitmap::kInfoHeaderSize;
inline constexpr int kBitsPerPixel = 24;
inline constexpr int kBytesPerPixel = kBitsPerPixel / 8;
}  // namespace bmp

// The canvas as a complete 24-bit uncompressed BMP file: bottom row first, blue-green-red.
std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas);

}  // namespace kvirl
