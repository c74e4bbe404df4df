/*
 * Builds the bytes of a Windows icon file in memory from images given as palette indices.
 * EncodeIco checks the whole set of images before it writes anything, because the packing
 * functions index by the sizes given and do no checks of their own. It then writes the header and
 * one table entry per image, encoding each bitmap on the way since the entry needs its size and
 * offset, and appends the bitmaps last. Numbers go out low byte first, and no state outlives a
 * call.
 */
#include "window/icon/IcoFile.h"

#include <stdexcept>
#include <string>

namespace kvirl {
namespace {

// The first bitmap's offset is computed from these two, so they must equal what EncodeIco writes:
// three 16-bit fields, then per image four single bytes, two 16-bit and two 32-bit fields.
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kBitmapHeaderSize = 40;

// Bits above the sixteenth are dropped silently, so the caller keeps the value in range.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Bitmap rows are padded to whole 32-bit words.
std::size_t RowBytes(int width, int bitsPerPixel) {
    // For example, 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8 bytes, where 32 pixels give 4.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
}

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
    // A larger index would spill into the bits of the neighbouring pixel when PutRow shifts it
    // into place.
    for (const auto pixel : image.pixels)
        if (pixel >= image.palette.size()) fail("pixel outside the palette");
}

// Packs one row of values of the given bit width, the leftmost pixel in the highest bits.
void PutRow(std::vector<std::uint8_t>& out, const std::uint8_t* values, int width, int bits) {
    const std::size_t start = out.size();
    // The zero fill matters twice: the loop below only ORs bits in, and the padding bytes are
    // never written.
    out.resize(start + RowBytes(width, bits), 0);
    for (int x = 0; x < width; ++x) {
        // At 4 bits, pixel 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half of that
        // byte.
        const auto bit = static_cast<std::size_t>(x * bits);
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        out[start + bit / 8] |= static_cast<std::uint8_t>(values[x] << shift);
    }
}

std::vector<std::uint8_t> EncodeBitmap(const IconImage& image) {
    std::vector<std::uint8_t> out;
    // A 32x32 image at 4 bits takes 16 * 32 = 512 bytes of colour and 4 * 32 = 128 of mask.
    const std::size_t xorSize = RowBytes(image.width, image.bitsPerPixel) * image.height;
    const std::size_t andSize = RowBytes(image.width, 1) * image.height;
    Put32(out, kBitmapHeaderSize);
    Put32(out, static_cast<std::uint32_t>(image.width));
    // The height covers the colour bitmap and the mask stacked on each other.
    Put32(out, static_cast<std::uint32_t>(image.height * 2));
    Put16(out, 1);  // planes
    Put16(out, static_cast<std::uint32_t>(image.bitsPerPixel));
    Put32(out, 0);  // uncompressed
    Put32(out, static_cast<std::uint32_t>(xorSize + andSize));
    Put32(out, 0);  // horizontal resolution, unused by icons
    Put32(out, 0);  // vertical resolution
    Put32(out, 0);  // colours used: all of the palette
    Put32(out, 0);  // important colours: all
    for (const Rgb& colour : image.palette) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        out.push_back(0);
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
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, static_cast<std::uint32_t>(images.size()));

    std::vector<std::vector<std::uint8_t>> bitmaps;
    // Offsets count from the start of the file: with two images the first bitmap lies at 6 + 2 *
    // 16 = 38.
    std::size_t offset = kDirectorySize + kEntrySize * images.size();
    for (const IconImage& image : images) {
        bitmaps.push_back(EncodeBitmap(image));
        // 256 is stored as 0, as is a colour count of 256 or more.
        out.push_back(static_cast<std::uint8_t>(image.width & 0xFF));
        out.push_back(static_cast<std::uint8_t>(image.height & 0xFF));
        out.push_back(static_cast<std::uint8_t>(image.palette.size() & 0xFF));
        out.push_back(0);  // reserved
        Put16(out, 1);     // planes
        Put16(out, static_cast<std::uint32_t>(image.bitsPerPixel));
        Put32(out, static_cast<std::uint32_t>(bitmaps.back().size()));
        Put32(out, static_cast<std::uint32_t>(offset));
        offset += bitmaps.back().size();
    }
    // The order must stay that of the entries, whose offsets were summed up in it.
    for (const auto& bitmap : bitmaps) out.insert(out.end(), bitmap.begin(), bitmap.end());
    return out;
}

}  // namespace kvirl
