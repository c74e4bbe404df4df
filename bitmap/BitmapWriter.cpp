#include "bitmap/BitmapWriter.h"

namespace kvirl::bitmap {

void LittleEndianWriter::Put(std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutInfoHeader(LittleEndianWriter& out, int width, int height, int bitsPerPixel,
                   std::uint32_t imageSize) {
    out.U32(kInfoHeaderSize);
    out.U32(static_cast<std::uint32_t>(width));
    out.U32(static_cast<std::uint32_t>(height));  // positive: bottom row first
    out.U16(1);                                   // planes
    out.U16(static_cast<std::uint32_t>(bitsPerPixel));
    out.U32(0);  // uncompressed
    out.U32(imageSize);
    out.U32(0);  // horizontal resolution
    out.U32(0);  // vertical resolution
    out.U32(0);  // colours used: 0 stands for all the depth allows
    out.U32(0);  // important colours: all
}

}  // namespace kvirl::bitmap
