#pragma once

#include <cstdint>
#include <vector>

namespace kvirl::bitmap {

// The frame pictures' BMP files and the icon file both store device-independent bitmaps, each
// described by a header of this size.
inline constexpr int kInfoHeaderSize = 40;

// The bytes one stored row of `width` pixels takes: rows are padded to whole 32-bit words.
constexpr int RowStride(int width, int bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Appends whole numbers to a file's bytes, least significant byte first.
class LittleEndianWriter {
  public:
    explicit LittleEndianWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    void U8(std::uint32_t value) { Put(value, 1); }
    void U16(std::uint32_t value) { Put(value, 2); }
    void U32(std::uint32_t value) { Put(value, 4); }

  private:
    void Put(std::uint32_t value, int size);

    std::vector<std::uint8_t>& bytes_;
};

// The header of an uncompressed bitmap whose pixels, bottom row first, take `imageSize` bytes.
// It counts no colours of its own, so a palette after it must hold all that the depth allows.
void PutInfoHeader(LittleEndianWriter& out, int width, int height, int bitsPerPixel,
                   std::uint32_t imageSize);

}  // namespace kvirl::bitmap
