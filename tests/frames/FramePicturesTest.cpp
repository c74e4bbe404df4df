// Checks the four frame pictures as the window receives them: the bytes of the BMP files, the
// lines and faces of the double pyramid in each, and how the frames relate to one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "frames/FramePictures.h"

namespace kvirl {
namespace {

using enum FrameHolder;

constexpr Rgb kBackground{192, 192, 192};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

std::string Name(Rgb colour) {
    if (colour == kBackground) return "background";
    if (colour == kRed) return "red";
    if (colour == kBlue) return "blue";
    if (colour == kBlack) return "black";
    return "rgb(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue) + ")";
}

Rgb RedBlueExchanged(Rgb colour) {
    if (colour == kRed) return kBlue;
    if (colour == kBlue) return kRed;
    return colour;
}

struct Point {
    int x;
    int y;
};

class FramePicturesTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const FrameHolder holder : kAllFrameHolders) {
            pictures_.emplace(holder, DrawFramePicture(holder));
        }
    }
    static void TearDownTestSuite() { pictures_.clear(); }

    static const FramePicture& Picture(FrameHolder holder) { return pictures_.at(holder); }

  private:
    static inline std::map<FrameHolder, FramePicture> pictures_;
};

std::uint32_t ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[offset + i];
    return value;
}

TEST_F(FramePicturesTest, AreBmpFilesOfTheStatedLayout) {
    struct Case {
        FrameHolder holder;
        int height;
        std::uint32_t fileSize;
    };
    const Case cases[] = {
        {Image2, 162, 88830}, {Image3, 163, 89378}, {Image4, 163, 89378}, {Image5, 163, 89378}};
    for (const Case& c : cases) {
        SCOPED_TRACE(HolderName(c.holder));
        const FramePicture& picture = Picture(c.holder);
        const auto bytes = picture.Bytes();
        EXPECT_EQ(picture.Width(), 182);
        EXPECT_EQ(picture.Height(), c.height);
        ASSERT_EQ(bytes.size(), c.fileSize);

        struct Field {
            const char* name;
            std::size_t offset;
            int size;
            std::uint32_t value;
        };
        const Field fields[] = {
            {"signature", 0, 2, 'B' | 'M' << 8},
            {"file size", 2, 4, c.fileSize},
            {"reserved", 6, 4, 0},
            {"pixel offset", 10, 4, 54},
            {"info header size", 14, 4, 40},
            {"width", 18, 4, 182},
            {"height", 22, 4, static_cast<std::uint32_t>(c.height)},
            {"planes", 26, 2, 1},
            {"bits per pixel", 28, 2, 24},
            {"compression", 30, 4, 0},
            {"image size", 34, 4, 548u * static_cast<std::uint32_t>(c.height)},
            {"horizontal resolution", 38, 4, 0},
            {"vertical resolution", 42, 4, 0},
            {"colours used", 46, 4, 0},
            {"important colours", 50, 4, 0},
        };
        for (const Field& field : fields) {
            EXPECT_EQ(ReadLittleEndian(bytes, field.offset, field.size), field.value) << field.name;
        }
        for (int row = 0; row < c.height; ++row) {
            const std::size_t padding = 54 + 548 * static_cast<std::size_t>(row) + 546;
            EXPECT_EQ(bytes[padding], 0) << "row " << row;
            EXPECT_EQ(bytes[padding + 1], 0) << "row " << row;
        }
    }
}

TEST_F(FramePicturesTest, StoreRowsBottomFirstInBlueGreenRedOrder) {
    // The last row of B lies first in the file and starts black; A's top-left pixel, in the
    // file's last row, is background.
    const auto b = Picture(Image3).Bytes();
    EXPECT_EQ(std::vector<int>(b.begin() + 54, b.begin() + 57), (std::vector<int>{0, 0, 0}));
    const FramePicture& a = Picture(Image2);
    const auto topLeft = a.Bytes().begin() + 54 + 548 * (a.Height() - 1);
    EXPECT_EQ(std::vector<int>(topLeft, topLeft + 3), (std::vector<int>{192, 192, 192}));
    // A red face pixel is stored as 0, 0, 255.
    const std::size_t redPixel = 54 + 548 * static_cast<std::size_t>(a.Height() - 1 - 60) + 3 * 44;
    EXPECT_EQ(a.PixelAt(44, 60), kRed);
    EXPECT_EQ(std::vector<int>(a.Bytes().begin() + redPixel, a.Bytes().begin() + redPixel + 3),
              (std::vector<int>{0, 0, 255}));
}

TEST_F(FramePicturesTest, UseOnlyTheFourColours) {
    for (const FrameHolder holder : kAllFrameHolders) {
        const FramePicture& picture = Picture(holder);
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                const Rgb colour = picture.PixelAt(x, y);
                ASSERT_TRUE(colour == kBackground || colour == kRed || colour == kBlue ||
                            colour == kBlack)
                    << HolderName(holder) << " (" << x << ", " << y << ") is " << Name(colour);
            }
        }
    }
}

// The first and the last black pixel of row `y`, the first after the last if the row has none.
std::pair<int, int> BlackSpan(const FramePicture& picture, int y) {
    int first = picture.Width();
    int last = -1;
    for (int x = 0; x < picture.Width(); ++x) {
        if (picture.PixelAt(x, y) != kBlack) continue;
        first = std::min(first, x);
        last = x;
    }
    return {first, last};
}

// Each row's black pixels bound the pyramid: nothing of a face may show left of the first one or
// right of the last. The row the frames after A add below the pyramid is left to its own test.
TEST_F(FramePicturesTest, PaintNothingOutsideTheOutline) {
    for (const FrameHolder holder : kAllFrameHolders) {
        const FramePicture& picture = Picture(holder);
        int strays = 0;
        std::string firstStray;
        for (int y = 0; y < 162; ++y) {
            const auto [firstBlack, lastBlack] = BlackSpan(picture, y);
            for (int x = 0; x < picture.Width(); ++x) {
                const bool outside = x < firstBlack || x > lastBlack;
                const Rgb colour = picture.PixelAt(x, y);
                if (!outside || colour == kBackground) continue;
                if (strays++ == 0) {
                    firstStray =
                        Name(colour) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
        EXPECT_EQ(strays, 0) << HolderName(holder) << ": the first is " << firstStray;
    }
}

// Inside the outline every pixel belongs to a face or to a line: a face that leaves a pixel
// unfilled shows the background through it. This holds for every row, the extra bottom row of
// the frames after A included.
TEST_F(FramePicturesTest, LeaveNoBackgroundBetweenTheFirstAndLastBlackOfARow) {
    for (const FrameHolder holder : kAllFrameHolders) {
        const FramePicture& picture = Picture(holder);
        int holes = 0;
        std::string firstHole;
        for (int y = 0; y < picture.Height(); ++y) {
            const auto [firstBlack, lastBlack] = BlackSpan(picture, y);
            for (int x = firstBlack; x <= lastBlack; ++x) {
                if (picture.PixelAt(x, y) != kBackground) continue;
                if (holes++ == 0) firstHole = std::to_string(x) + ", " + std::to_string(y);
            }
        }
        EXPECT_EQ(holes, 0) << HolderName(holder) << ": the first is at (" << firstHole << ")";
    }
}

// A pixel near the middle of the line from `from` to `to` that the exact line passes within a
// quarter of a pixel of, so that any way of stepping the line sets it.
Point PixelSurelyOnLine(Point from, Point to) {
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    for (int offset = 0; offset < steps / 4; ++offset) {
        for (const int step : {steps / 2 + offset, steps / 2 - offset}) {
            const double x = from.x + (to.x - from.x) * static_cast<double>(step) / steps;
            const double y = from.y + (to.y - from.y) * static_cast<double>(step) / steps;
            if (std::abs(x - std::round(x)) < 0.25 && std::abs(y - std::round(y)) < 0.25) {
                return {static_cast<int>(std::round(x)), static_cast<int>(std::round(y))};
            }
        }
    }
    ADD_FAILURE() << "no pixel close to the line";
    return from;
}

TEST_F(FramePicturesTest, DrawEveryEdgeInBlack) {
    constexpr Point top{92, 7}, bottom{86, 160}, left{5, 77}, right{178, 81};
    struct Line {
        Point from;
        Point to;
    };
    const std::vector<Line> outline = {
        {top, left}, {top, right}, {bottom, left}, {bottom, right}, {left, right}};
    std::vector<Line> linesOfA = outline;
    for (const Point p : {Point{51, 79}, Point{130, 80}}) {
        linesOfA.insert(linesOfA.end(), {{top, p}, {bottom, p}});
    }
    std::vector<Line> linesOfB = outline;
    linesOfB.push_back({top, bottom});
    for (const Point p : {Point{31, 78}, Point{153, 81}}) {
        linesOfB.insert(linesOfB.end(), {{top, p}, {bottom, p}});
    }

    for (const FrameHolder holder : kAllFrameHolders) {
        const bool likeB = holder == Image3 || holder == Image5;
        for (const Line& line : likeB ? linesOfB : linesOfA) {
            const Point p = PixelSurelyOnLine(line.from, line.to);
            EXPECT_EQ(Picture(holder).PixelAt(p.x, p.y), kBlack)
                << HolderName(holder) << " line (" << line.from.x << ", " << line.from.y << ")-("
                << line.to.x << ", " << line.to.y << ") at (" << p.x << ", " << p.y << ")";
        }
    }
}

TEST_F(FramePicturesTest, ColourEachColumnOfFacesAboveAndBelowTheEquator) {
    struct Case {
        FrameHolder holder;
        std::vector<Point> points;  // inside each column, left to right, above and below
        std::vector<Rgb> columns;   // the colour of each column, left to right
    };
    const std::vector<Point> columnsOfA = {{44, 60},  {90, 60},  {137, 60},
                                           {44, 100}, {90, 100}, {137, 100}};
    const std::vector<Point> columnsOfB = {{36, 60},  {68, 60},  {112, 60},  {145, 60},
                                           {36, 100}, {67, 100}, {112, 100}, {146, 100}};
    const Case cases[] = {
        {Image2, columnsOfA, {kRed, kBlue, kRed}},
        {Image3, columnsOfB, {kBlue, kRed, kBlue, kRed}},
        {Image4, columnsOfA, {kBlue, kRed, kBlue}},
        {Image5, columnsOfB, {kRed, kBlue, kRed, kBlue}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const Point p = c.points[i];
            EXPECT_EQ(Name(Picture(c.holder).PixelAt(p.x, p.y)),
                      Name(c.columns[i % c.columns.size()]))
                << HolderName(c.holder) << " (" << p.x << ", " << p.y << ")";
        }
    }
}

TEST_F(FramePicturesTest, CAndDAreAAndBWithRedAndBlueExchanged) {
    const std::pair<FrameHolder, FrameHolder> pairs[] = {{Image2, Image4}, {Image3, Image5}};
    for (const auto& [original, exchanged] : pairs) {
        const FramePicture& from = Picture(original);
        const FramePicture& to = Picture(exchanged);
        int differences = 0;
        for (int y = 0; y < 162; ++y) {
            for (int x = 0; x < 182; ++x) {
                if (to.PixelAt(x, y) != RedBlueExchanged(from.PixelAt(x, y))) ++differences;
            }
        }
        EXPECT_EQ(differences, 0) << HolderName(original) << " and " << HolderName(exchanged);
    }
}

TEST_F(FramePicturesTest, BottomRowIsHalfBlackAfterA) {
    for (const FrameHolder holder : kAllFrameHolders) {
        const FramePicture& picture = Picture(holder);
        const int row = picture.Height() - 1;
        const int lastBlack = holder == Image2 ? -1 : 90;
        for (int x = 0; x < picture.Width(); ++x) {
            EXPECT_EQ(Name(picture.PixelAt(x, row)), Name(x <= lastBlack ? kBlack : kBackground))
                << HolderName(holder) << " (" << x << ", " << row << ")";
        }
    }
}

TEST_F(FramePicturesTest, CountColoursCloseToTheStoredPictures) {
    struct Case {
        FrameHolder holder;
        std::array<int, 4> stored;  // background, red, blue, black
    };
    const Case cases[] = {
        {Image2, {16112, 6906, 5649, 817}},
        {Image3, {16214, 5889, 6487, 1076}},
        {Image4, {16203, 5649, 6906, 908}},
        {Image5, {16214, 6487, 5889, 1076}},
    };
    const std::array<Rgb, 4> colours = {kBackground, kRed, kBlue, kBlack};
    for (const Case& c : cases) {
        const FramePicture& picture = Picture(c.holder);
        std::array<int, 4> counts{};
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                const auto found = std::find(colours.begin(), colours.end(), picture.PixelAt(x, y));
                if (found != colours.end())
                    ++counts[static_cast<std::size_t>(found - colours.begin())];
            }
        }
        std::printf("%s  background %5d (%5d)  red %4d (%4d)  blue %4d (%4d)  black %4d (%4d)\n",
                    std::string(HolderName(c.holder)).c_str(), counts[0], c.stored[0], counts[1],
                    c.stored[1], counts[2], c.stored[2], counts[3], c.stored[3]);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            EXPECT_NEAR(counts[i], c.stored[i], 0.05 * c.stored[i])
                << HolderName(c.holder) << " " << Name(colours[i]);
        }
    }
}

// FNV-1a over 64 bits, written out so that a fingerprint is the same with every compiler and
// standard library the suite runs with.
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3;
    }
    return hash;
}

std::string Hex(std::uint64_t value) {
    std::string text = "0x0000000000000000";
    for (std::size_t digit = text.size() - 1; value != 0; --digit, value >>= 4) {
        text[digit] = "0123456789abcdef"[value & 0xF];
    }
    return text;
}

// Every byte of the four files, so that any change to what is drawn, however small, is made on
// purpose. To renew after a deliberate change to the drawing: look at the new frames, then copy
// the fingerprints the failing test prints into this table.
TEST_F(FramePicturesTest, MatchTheirFingerprints) {
    const std::pair<FrameHolder, std::uint64_t> fingerprints[] = {
        {Image2, 0x5ad0be4947cd641d},
        {Image3, 0x89cc18f7cafbb379},
        {Image4, 0x4b3d02908912e49b},
        {Image5, 0x3ac1f8691f8af489},
    };
    for (const auto& [holder, fingerprint] : fingerprints) {
        EXPECT_EQ(Hex(Fnv1a64(Picture(holder).Bytes())), Hex(fingerprint)) << HolderName(holder);
    }
}

}  // namespace
}  // namespace kvirl
