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

    bytes.resize(bmp::kPixelOffset + imageSize);
    for (int y = 0; y < canvas.Height(); ++y) {
        std::uint8_t* out = bytes.data() + bmp::kPixelOffset + (canvas.Height() - 1 - y) * stride;
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb colour = InkColour(canvas.At({x, y}));
            *out++ = colour.blue;
            *out++ = colour.green;
            *out++ = colour.red;
        }
    }
    return bytes;
}

}  // namespace kvirl
