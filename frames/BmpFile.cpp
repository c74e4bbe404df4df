#include "frames/BmpFile.h"

#include <array>

namespace kvirl {

Rgb InkColour(Ink ink) {
    static constexpr std::array<Rgb, 4> kColours = {{
        {192, 192, 192},  // Background
        {255, 0, 0},      // Red
        {0, 0, 255},      // Blue
        {0, 0, 0},        // Black
    }};
    return kColours[static_cast<std::size_t>(ink)];
}

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas) {
    const int stride = bitmap::RowStride(canvas.Width(), bmp::kBitsPerPixel);
    const auto imageSize = static_cast<std::uint32_t>(stride * canvas.Height());

    std::vector<std::uint8_t> bytes;
    bytes.reserve(bmp::kPixelOffset + imageSize);
    bitmap::LittleEndianWriter header(bytes);
    header.U8('B');
    header.U8('M');
    header.U32(bmp::kPixelOffset + imageSize);
    header.U16(0);
    header.U16(0);
    header.U32(bmp::kPixelOffset);
    bitmap::PutInfoHeader(header, canvas.Width(), canvas.Height(), bmp::kBitsPerPixel, imageSize);

    // The rows, bottom row first, each pixel blue, green, red; the padding that ends each row
    // stays as resize() leaves it, zero.
    bytes.resize(bmp::kPixelOffset + imageSize);
    for (int y = 0; y < canvas.Height(); ++y) {
        std::uint8_t* out = bytes.data() + bmp::kPixelOffset + (canvas.Height() - 1 - y) * stride;
        for (const Ink ink : canvas.Row(y)) {
            const Rgb colour = InkColour(ink);
            *out++ = colour.blue;
            *out++ = colour.green;
            *out++ = colour.red;
        }
    }
    return bytes;
}

}  // namespace kvirl
