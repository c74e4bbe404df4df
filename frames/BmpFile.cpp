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

namespace {

class LittleEndianWriter {
  public:
    explicit LittleEndianWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    void U16(std::uint32_t value) { Put(value, 2); }
    void U32(std::uint32_t value) { Put(value, 4); }

  private:
    void Put(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::vector<std::uint8_t>& bytes_;
};

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas) {
    const int stride = bmp::RowStride(canvas.Width());
    const auto imageSize = static_cast<std::uint32_t>(stride * canvas.Height());

    std::vector<std::uint8_t> bytes;
    bytes.reserve(bmp::kPixelOffset + imageSize);
    LittleEndianWriter header(bytes);
    bytes.push_back('B');
    bytes.push_back('M');
    header.U32(bmp::kPixelOffset + imageSize);
    header.U16(0);
    header.U16(0);
    header.U32(bmp::kPixelOffset);

    header.U32(bmp::kInfoHeaderSize);
    header.U32(static_cast<std::uint32_t>(canvas.Width()));
    header.U32(static_cast<std::uint32_t>(canvas.Height()));  // positive: bottom row first
    header.U16(1);                                            // planes
    header.U16(8 * bmp::kBytesPerPixel);
    header.U32(0);  // uncompressed
    header.U32(imageSize);
    header.U32(0);  // horizontal resolution
    header.U32(0);  // vertical resolution
    header.U32(0);  // colours used: no colour table
    header.U32(0);  // important colours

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
