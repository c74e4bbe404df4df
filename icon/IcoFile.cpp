/*
 * Turns icon images into the bytes of one icon file, built in memory. EncodeIco has Check look at
 * every image before it writes anything, then writes the header and directory while EncodeBitmap
 * supplies the bitmaps, and appends those last. PutRow packs colour and mask rows alike and relies
 * on Check for values that fit their bit width.
 */
#include "icon/IcoFile.h"

#include <stdexcept>
#include <string>

#include "bitmap/BitmapWriter.h"

namespace kvirl {
namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
using bitmap::LittleEndianWriter;

// The order of the tests matters: the depth is known to be good before it serves as a shift count,
// and the size before width times height is formed.
void Check(const IconImage& image) {
    const auto fail = [&](const std::string& why) {
        throw std::invalid_argument("icon image " + std::to_string(image.width) + "x" +
                                    std::to_string(image.height) + ": " + why);
    };
    if (image.bitsPerPixel != 1 && image.bitsPerPixel != 4) fail("only 1 or 4 bits per pixel");
    if (image.width < 1 || image.width > 256 || image.height < 1 || image.height > 256)
        fail("size out of range");
    if (image.palette.size() != (std::size_t{1} << image.bitsPerPixel))
        fail("palette does not match the depth");
    const auto count = static_cast<std::size_t>(image.width) * image.height;
    if (image.pixels.size() != count || image.mask.size() != count) fail("pixel count");
    for (const auto pixel : image.pixels)
        if (pixel >= image.palette.size()) fail("pixel outside the palette");
    // Packed at one bit a pixel, a larger mask value would reach into its neighbours' bits.
    for (const auto bit : image.mask)
        if (bit > 1) fail("mask other than 0 or 1");
}

// Packs one row of values of the given bit width, the leftmost pixel in the highest bits.
void PutRow(std::vector<std::uint8_t>& out, const std::uint8_t* values, int width, int bits) {
    // The row's new bytes start as zero, so pixels can be ORed in and any padding at the end stays
    // zero.
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(bitmap::RowStride(width, bits)), 0);
    for (int x = 0; x < width; ++x) {
        const auto bit = static_cast<std::size_t>(x * bits);
        // At 4 bits, x = 3 gives bit 12 and shift 0, the low half of byte 1; at 1 bit, x = 10
        // gives shift 5 in byte 1.
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        out[start + bit / 8] |= static_cast<std::uint8_t>(values[x] << shift);
    }
}

std::vector<std::uint8_t> EncodeBitmap(const IconImage& image) {
    std::vector<std::uint8_t> out;
    // The mask's rows have a stride of their own, so the two sizes are worked out apart: 32 x 32
    // at 4 bits gives 512 + 128 = 640 bytes.
    const int xorSize = bitmap::RowStride(image.width, image.bitsPerPixel) * image.height;
    const int andSize = bitmap::RowStride(image.width, 1) * image.height;
    LittleEndianWriter put(out);
    // The height covers the colour bitmap and the mask stacked on each other.
    bitmap::PutInfoHeader(put, image.width, image.height * 2, image.bitsPerPixel,
                          static_cast<std::uint32_t>(xorSize + andSize));
    for (const Rgb& colour : image.palette) {
        put.U8(colour.blue);
        put.U8(colour.green);
        put.U8(colour.red);
        put.U8(0);
    }
    // Both bitmaps run from the bottom row up.
    const auto width = static_cast<std::size_t>(image.width);
    for (int y = image.height - 1; y >= 0; --y)
        PutRow(out, image.pixels.data() + y * width, image.width, image.bitsPerPixel);
    for (int y = image.height - 1; y >= 0; --y)
        PutRow(out, image.mask.data() + y * width, image.width, 1);
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeIco(std::span<const IconImage> images) {
    if (images.empty() || images.size() > 0xFFFF)
        throw std::invalid_argument("an icon file holds 1 to 65535 images");
    for (const IconImage& image : images) Check(image);

    std::vector<std::uint8_t> out;
    LittleEndianWriter put(out);
    put.U16(0);  // reserved
    put.U16(1);  // an icon, not a cursor
    put.U16(static_cast<std::uint32_t>(images.size()));

    std::vector<std::vector<std::uint8_t>> bitmaps;
    // Offsets count from the start of the file, so the first bitmap comes after the whole
    // directory: with three images, at 6 + 16 * 3 = 54.
    std::size_t offset = kDirectorySize + kEntrySize * images.size();
    for (const IconImage& image : images) {
        // Encoded now because the entry needs its size, but held back until every entry is
        // written.
        bitmaps.push_back(EncodeBitmap(image));
        // 256 is stored as 0, as is a colour count of 256 or more.
        put.U8(static_cast<std::uint32_t>(image.width & 0xFF));
        put.U8(static_cast<std::uint32_t>(image.height & 0xFF));
        put.U8(static_cast<std::uint32_t>(image.palette.size() & 0xFF));
        put.U8(0);   // reserved
        put.U16(1);  // planes
        put.U16(static_cast<std::uint32_t>(image.bitsPerPixel));
        put.U32(static_cast<std::uint32_t>(bitmaps.back().size()));
        put.U32(static_cast<std::uint32_t>(offset));
        offset += bitmaps.back().size();
    }
    // The bitmaps follow in the order of their entries with nothing in between, as the stored
    // offsets assume.
    for (const auto& encoded : bitmaps) out.insert(out.end(), encoded.begin(), encoded.end());
    return out;
}

}  // namespace kvirl
