#include "frames/BmpFile.h"

#include <array>
#include <bit>
#include <cstring>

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

    // Each ink's pixel as the file stores it, widened to a whole word: a pixel is then written
    // with one word store whose spare byte the next pixel overwrites. The last pixel of a row is
    // written on its own, so the spare byte never lands beyond it.
    static_assert(std::endian::native == std::endian::little, "pixels are stored as words");
    std::array<std::uint32_t, 4> storedInks{};
    for (std::size_t ink = 0; ink < storedInks.size(); ++ink) {
        const Rgb colour = InkColour(static_cast<Ink>(ink));
        storedInks[ink] =
            static_cast<std::uint32_t>(colour.blue | colour.green << 8 | colour.red << 16);
    }

    bytes.resize(bmp::kPixelOffset + imageSize);
    for (int y = 0; y < canvas.Height(); ++y) {
        std::uint8_t* out = bytes.data() + bmp::kPixelOffset + (canvas.Height() - 1 - y) * stride;
        const std::span<const Ink> row = canvas.Row(y);
        for (const Ink ink : row.first(row.size() - 1)) {
            std::memcpy(out, &storedInks[static_cast<std::size_t>(ink)], sizeof(std::uint32_t));
            out += bmp::kBytesPerPixel;
        }
        std::memcpy(out, &storedInks[static_cast<std::size_t>(row.back())], bmp::kBytesPerPixel);
    }
    return bytes;
}

}  // namespace kvirl
