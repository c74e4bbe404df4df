// Reads the Kvirl.ico the build generated, field by field, and decodes its bitmaps back into
// images to compare with the drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "icon/IcoFile.h"
#include "icon/KvirlIcon.h"
#include "tests/identity/ByteReader.h"

namespace kvirl {
namespace {

using testing::ByteReader;

// One directory entry, widened from its 16 stored bytes so that a side stored as 0 can be held as
// 256. `offset` counts from the start of the file, and `bytes` covers the bitmap's header,
// palette, colour rows and mask together.
struct IcoEntry {
    int width, height, colourCount, reserved, planes, bitCount;
    std::uint32_t bytes, offset;
};

// Reads the 6-byte file header and then as many entries as it announces. The checks here don't
// stop the reading; a count larger than the file can hold ends in the `std::out_of_range` that
// `ByteReader` throws.
std::vector<IcoEntry> ReadDirectory(const ByteReader& in) {
    EXPECT_EQ(in.U16(0), 0) << "reserved";
    EXPECT_EQ(in.U16(2), 1) << "resource type: icon";
    std::vector<IcoEntry> entries(in.U16(4));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries are 16 bytes each after the 6-byte header, so entry 2 starts at 6 + 32 = 38.
        const std::size_t at = 6 + 16 * i;
        // A stored 0 means 256.
        const auto size = [&](std::size_t field) { return in.U8(field) == 0 ? 256 : in.U8(field); };
        // The values are assigned by position, so their order must stay that of the members of
        // `IcoEntry`.
        entries[i] = {size(at),       size(at + 1),   in.U8(at + 2),  in.U8(at + 3),
                      in.U16(at + 4), in.U16(at + 6), in.U32(at + 8), in.U32(at + 12)};
    }
    return entries;
}

// Bytes in one stored row, rounded up to a multiple of four. A row of 16 pixels takes (64 + 31) /
// 32 * 4 = 8 bytes at 4 bits, and (16 + 31) / 32 * 4 = 4 bytes at 1 bit, two of them padding.
std::size_t RowBytes(int width, int bits) {
    return (width * bits + 31) / 32 * 4;
}

// The value of pixel x in a packed row, the leftmost pixel in the highest bits.
int Unpack(const ByteReader& in, std::size_t row, int x, int bits) {
    // With 4 bits, pixel 5 starts at bit 20: byte 2, shifted right by 8 - 4 - 4 = 0, which is the
    // low half. This reads a single byte, so it holds only for depths that divide 8, where no
    // pixel straddles two bytes.
    const int bit = x * bits;
    return in.U8(row + bit / 8) >> (8 - bits - bit % 8) & ((1 << bits) - 1);
}

// Decodes an entry's bitmap, checking its header against the directory as it goes.
IconImage DecodeBitmap(const ByteReader& in, const IcoEntry& entry) {
    // The fields of the bitmap's header are all read relative to this position.
    const std::size_t at = entry.offset;
    EXPECT_EQ(in.U32(at), 40u) << "BITMAPINFOHEADER size";
    IconImage image;
    image.width = static_cast<int>(in.U32(at + 4));
    // The stored height counts the colour rows and the mask rows together, so an image 32 pixels
    // high states 64.
    image.height = static_cast<int>(in.U32(at + 8)) / 2;
    EXPECT_EQ(static_cast<int>(in.U32(at + 8)), 2 * entry.height) << "colour bitmap plus mask";
    EXPECT_EQ(in.U16(at + 12), 1) << "planes";
    image.bitsPerPixel = in.U16(at + 14);
    EXPECT_EQ(image.bitsPerPixel, entry.bitCount);
    EXPECT_EQ(in.U32(at + 16), 0u) << "uncompressed";
    // A count of 0 stands for the full palette of the depth, such as 16 colours at 4 bits.
    const std::uint32_t used = in.U32(at + 32);
    const std::size_t colours = used != 0 ? used : std::size_t{1} << image.bitsPerPixel;

    std::size_t p = at + 40;
    // Each colour is stored as blue, green, red and an unused byte, hence the descending indices.
    // After the loop `p` is just past the palette, where the colour rows begin.
    for (std::size_t i = 0; i < colours; ++i, p += 4)
        image.palette.push_back({in.U8(p + 2), in.U8(p + 1), in.U8(p)});
    const std::size_t xorRow = RowBytes(image.width, image.bitsPerPixel);
    const std::size_t andRow = RowBytes(image.width, 1);
    const std::size_t xorStart = p, andStart = p + xorRow * image.height;
    // For a 32 x 32 image at 4 bits with 16 colours this is 40 + 64 + 32 * 16 + 32 * 4 = 744
    // bytes.
    EXPECT_EQ(andStart + andRow * image.height - at, entry.bytes) << "bytes in resource";

    const auto count = static_cast<std::size_t>(image.width * image.height);
    // Both vectors get their full size first because the loop below writes by index.
    image.pixels.resize(count);
    image.mask.resize(count);
    for (int y = 0; y < image.height; ++y) {
        // Rows are stored from the bottom up.
        const std::size_t stored = static_cast<std::size_t>(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * image.width + x);
            image.pixels[i] = static_cast<std::uint8_t>(
                Unpack(in, xorStart + stored * xorRow, x, image.bitsPerPixel));
            image.mask[i] = static_cast<std::uint8_t>(Unpack(in, andStart + stored * andRow, x, 1));
        }
    }
    return image;
}

// Each test gets its own fixture and so reads the file afresh. `bytes` must stay declared before
// `in`, which keeps a reference to it. A file that can't be opened throws during construction, and
// the test fails.
class GeneratedIco : public ::testing::Test {
  protected:
    std::vector<std::uint8_t> bytes = testing::ReadFileBytes(KVIRL_ICO_FILE);
    ByteReader in{bytes};
};

TEST_F(GeneratedIco, DirectoryListsTheThreeImagesInOrder) {
    struct Expected {
        int size, bitCount, colourCount;
    };
    const Expected expected[] = {{32, 1, 2}, {32, 4, 16}, {16, 4, 16}};
    const auto entries = ReadDirectory(in);
    // Fatal, because the loop indexes `expected` by the entry's number.
    ASSERT_EQ(entries.size(), std::size(expected));

    // The first bitmap must start right after the directory, at 6 + 16 * 3 = 54 for three images.
    std::size_t end = 6 + 16 * entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const IcoEntry& e = entries[i];
        EXPECT_EQ(e.width, expected[i].size);
        EXPECT_EQ(e.height, expected[i].size);
        EXPECT_EQ(e.bitCount, expected[i].bitCount);
        EXPECT_EQ(e.colourCount, expected[i].colourCount);
        EXPECT_EQ(e.reserved, 0);
        EXPECT_EQ(e.planes, 1);
        // The bitmaps follow the directory one after another, without overlap or gaps.
        EXPECT_EQ(e.offset, end);
        end = e.offset + e.bytes;
    }
    // Nothing may trail the last bitmap.
    EXPECT_EQ(end, bytes.size());
}

// Entries are paired with drawn images by position, so the file must keep the order of
// `DrawIconImages`. The depth is compared only indirectly here, through `DecodeBitmap`'s check
// against the directory and the palette's length.
TEST_F(GeneratedIco, BitmapsDecodeToTheDrawnImages) {
    const auto drawn = DrawIconImages();
    const auto entries = ReadDirectory(in);
    ASSERT_EQ(entries.size(), drawn.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const IconImage decoded = DecodeBitmap(in, entries[i]);
        EXPECT_EQ(decoded.width, drawn[i].width);
        EXPECT_EQ(decoded.height, drawn[i].height);
        EXPECT_EQ(decoded.palette, drawn[i].palette);
        EXPECT_EQ(decoded.pixels, drawn[i].pixels);
        EXPECT_EQ(decoded.mask, drawn[i].mask);
    }
}

// The palettes as the file stores them, blue, green, red and a reserved 0 for each colour: the
// sixteen standard colours in their usual order, those the picture does not use as well, and
// black and white. No pixel shows most of these bytes, so only reading them back finds a wrong one.
TEST_F(GeneratedIco, PalettesHoldTheStandardColoursByteForByte) {
    // clang-format off
    const std::vector<std::uint8_t> sixteenColours = {
        0x00, 0x00, 0x00, 0,  0x00, 0x00, 0x80, 0,  0x00, 0x80, 0x00, 0,  0x00, 0x80, 0x80, 0,
        0x80, 0x00, 0x00, 0,  0x80, 0x00, 0x80, 0,  0x80, 0x80, 0x00, 0,  0xC0, 0xC0, 0xC0, 0,
        0x80, 0x80, 0x80, 0,  0x00, 0x00, 0xFF, 0,  0x00, 0xFF, 0x00, 0,  0x00, 0xFF, 0xFF, 0,
        0xFF, 0x00, 0x00, 0,  0xFF, 0x00, 0xFF, 0,  0xFF, 0xFF, 0x00, 0,  0xFF, 0xFF, 0xFF, 0,
    };
    const std::vector<std::uint8_t> twoColours = {
        0x00, 0x00, 0x00, 0,  0xFF, 0xFF, 0xFF, 0,
    };
    // clang-format on
    const auto entries = ReadDirectory(in);
    ASSERT_EQ(entries.size(), 3u);
    // In the order of the directory: the 1-bit image first, then the two 4-bit ones.
    const std::vector<std::uint8_t>* expected[] = {&twoColours, &sixteenColours, &sixteenColours};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        // The palette follows the 40 bytes of the bitmap's header.
        const std::size_t at = entries[i].offset + 40;
        // The iterators below aren't range-checked, so a truncated file has to be caught here.
        in.Need(at, expected[i]->size());
        const std::vector<std::uint8_t> stored(
            bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + expected[i]->size()));
        EXPECT_EQ(stored, *expected[i]);
    }
}

// A plain image the encoder takes: every pixel the first colour, none transparent.
IconImage Plain(int bitsPerPixel, int width, int height) {
    IconImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bitsPerPixel;
    // The palette is complete for any depth, 8 colours for 3 bits for example, so a case about
    // depth differs from a valid image in the depth alone.
    image.palette.resize(std::size_t{1} << bitsPerPixel);
    const auto count = static_cast<std::size_t>(std::max(width, 0) * std::max(height, 0));
    image.pixels.assign(count, 0);
    image.mask.assign(count, 0);
    return image;
}

// Takes the image by value and returns the altered copy, so that a case can spoil one property
// within the table itself.
template <typename Change>
IconImage Changed(IconImage image, Change change) {
    change(image);
    return image;
}

// Each limit of what the encoder takes, from just inside, which it encodes, and from just
// outside, which it rejects.
TEST(EncodeIco, TakesImagesUpToItsLimitsAndRejectsThoseJustBeyond) {
    // `copies` is how many times `image` is passed to the encoder; cases that leave it out pass
    // one.
    struct Case {
        const char* what;
        IconImage image;
        bool accepted;
        std::size_t copies = 1;
    };
    const Case cases[] = {
        {"no image", Plain(1, 1, 1), false, 0},
        {"65535 images", Plain(1, 1, 1), true, 0xFFFF},
        {"65536 images", Plain(1, 1, 1), false, 0x10000},

        {"1 bit per pixel", Plain(1, 1, 1), true},
        {"4 bits per pixel", Plain(4, 1, 1), true},
        {"0 bits per pixel", Plain(0, 1, 1), false},
        {"2 bits per pixel", Plain(2, 1, 1), false},
        {"3 bits per pixel", Plain(3, 1, 1), false},
        {"5 bits per pixel", Plain(5, 1, 1), false},
        {"8 bits per pixel", Plain(8, 1, 1), false},

        {"256 x 256", Plain(4, 256, 256), true},
        {"width 0", Plain(4, 0, 1), false},
        {"width 257", Plain(4, 257, 1), false},
        {"height 0", Plain(4, 1, 0), false},
        {"height 257", Plain(4, 1, 257), false},

        {"1 bit, 1 colour", Changed(Plain(1, 1, 1), [](IconImage& i) { i.palette.resize(1); }),
         false},
        {"1 bit, 3 colours", Changed(Plain(1, 1, 1), [](IconImage& i) { i.palette.resize(3); }),
         false},
        {"4 bits, 15 colours", Changed(Plain(4, 1, 1), [](IconImage& i) { i.palette.resize(15); }),
         false},
        {"4 bits, 17 colours", Changed(Plain(4, 1, 1), [](IconImage& i) { i.palette.resize(17); }),
         false},

        {"a pixel short", Changed(Plain(4, 2, 2), [](IconImage& i) { i.pixels.resize(3); }), false},
        {"a pixel over", Changed(Plain(4, 2, 2), [](IconImage& i) { i.pixels.resize(5); }), false},
        {"a mask bit short", Changed(Plain(4, 2, 2), [](IconImage& i) { i.mask.resize(3); }),
         false},
        {"a mask bit over", Changed(Plain(4, 2, 2), [](IconImage& i) { i.mask.resize(5); }), false},

        {"1 bit, last colour", Changed(Plain(1, 2, 1), [](IconImage& i) { i.pixels[1] = 1; }),
         true},
        {"1 bit, colour past the palette",
         Changed(Plain(1, 2, 1), [](IconImage& i) { i.pixels[1] = 2; }), false},
        {"4 bits, last colour", Changed(Plain(4, 2, 1), [](IconImage& i) { i.pixels[1] = 15; }),
         true},
        {"4 bits, colour past the palette",
         Changed(Plain(4, 2, 1), [](IconImage& i) { i.pixels[1] = 16; }), false},
        {"transparent", Changed(Plain(4, 2, 1), [](IconImage& i) { i.mask[1] = 1; }), true},
        {"mask neither 0 nor 1", Changed(Plain(4, 2, 1), [](IconImage& i) { i.mask[1] = 2; }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero copies give the encoder an empty list.
        const std::vector<IconImage> images(c.copies, c.image);
        if (!c.accepted) {
            EXPECT_THROW(EncodeIco(images), std::invalid_argument);
            continue;
        }
        std::vector<std::uint8_t> bytes;
        EXPECT_NO_THROW(bytes = EncodeIco(images));
        // Still empty if the encoder threw, which is already reported; reading on would only add
        // an exception that ends the remaining cases.
        if (bytes.empty()) continue;
        const ByteReader in(bytes);
        // The count is a 16-bit field, so 65535 is the most it can state.
        EXPECT_EQ(in.U16(4), c.copies) << "images in the directory";
        // A side of 256 does not fit the directory's byte and is stored as 0.
        EXPECT_EQ(in.U8(6), c.image.width % 256) << "width";
        EXPECT_EQ(in.U8(7), c.image.height % 256) << "height";
    }
}

}  // namespace
}  // namespace kvirl
