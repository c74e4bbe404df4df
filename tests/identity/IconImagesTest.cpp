// The drawn icon images: their forms, and that they show what the icon is meant to show.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "icon/KvirlIcon.h"
#include "qticon/KvirlIconQt.h"

namespace kvirl {
namespace {

constexpr Rgb kBlack = {0x00, 0x00, 0x00};
constexpr Rgb kWhite = {0xFF, 0xFF, 0xFF};
constexpr Rgb kCyan = {0x00, 0xFF, 0xFF};
constexpr Rgb kGrey = {0x80, 0x80, 0x80};

using ColourKey = std::tuple<int, int, int>;

ColourKey Key(const Rgb& c) {
    return {c.red, c.green, c.blue};
}

// The colours an image actually shows, leaving out what lies under transparent pixels.
std::set<ColourKey> ShownColours(const IconImage& image) {
    std::set<ColourKey> shown;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!image.TransparentAt(x, y)) shown.insert(Key(image.palette[image.PixelAt(x, y)]));
    return shown;
}

TEST(IconImages, ComeInTheThreeFormsWithinTheirColourDepth) {
    struct Form {
        int size;
        int bitsPerPixel;
    };
    const Form forms[] = {{32, 1}, {32, 4}, {16, 4}};
    const auto images = DrawIconImages();
    ASSERT_EQ(images.size(), std::size(forms));

    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        const IconImage& image = images[i];
        EXPECT_EQ(image.width, forms[i].size);
        EXPECT_EQ(image.height, forms[i].size);
        EXPECT_EQ(image.bitsPerPixel, forms[i].bitsPerPixel);
        const std::size_t colours = std::size_t{1} << forms[i].bitsPerPixel;
        ASSERT_EQ(image.palette.size(), colours);
        std::set<ColourKey> distinct;
        for (const Rgb& c : image.palette) distinct.insert(Key(c));
        EXPECT_EQ(distinct.size(), colours) << "the palette repeats a colour";

        const auto count = static_cast<std::size_t>(image.width * image.height);
        ASSERT_EQ(image.pixels.size(), count);
        ASSERT_EQ(image.mask.size(), count);
        std::set<int> used;
        for (const auto pixel : image.pixels) used.insert(pixel);
        EXPECT_LT(*used.rbegin(), static_cast<int>(colours));
        for (const auto bit : image.mask) ASSERT_LE(bit, 1);
    }
}

TEST(IconImages, ShowAWhiteWindowWithCyanCaptionAndGreyArrowAtLowerRight) {
    for (const IconImage& image : DrawIconImages()) {
        SCOPED_TRACE(std::to_string(image.width) + "px " + std::to_string(image.bitsPerPixel) +
                     " bpp");
        const int last = image.width - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_TRUE(image.TransparentAt(x, y)) << "corner " << x << "," << y;
        EXPECT_FALSE(image.TransparentAt(image.width / 2, image.height / 2));

        const auto shown = ShownColours(image);
        if (image.bitsPerPixel == 1) {
            EXPECT_EQ(shown, (std::set{Key(kBlack), Key(kWhite)}));
            continue;
        }
        for (const Rgb& needed : {kWhite, kCyan, kGrey}) EXPECT_TRUE(shown.contains(Key(needed)));

        // The caption sits above the white client area, the arrow in its lower right quarter.
        int firstCyanRow = -1, firstWhiteRow = -1;
        long greyX = 0, greyY = 0, greyCount = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (image.TransparentAt(x, y)) continue;
                const Rgb c = image.palette[image.PixelAt(x, y)];
                if (c == kCyan && firstCyanRow < 0) firstCyanRow = y;
                if (c == kWhite && firstWhiteRow < 0) firstWhiteRow = y;
                if (c == kGrey) greyX += x, greyY += y, ++greyCount;
            }
        }
        EXPECT_LT(firstCyanRow, firstWhiteRow);
        ASSERT_GT(greyCount, 0);
        EXPECT_GT(greyX / greyCount, image.width / 2);
        EXPECT_GT(greyY / greyCount, image.height / 2);
    }
}

// An image as text, a row a line, one character a pixel: '#' black, 'c' cyan, 'g' grey, '-'
// white, and '.' where the desktop shows through. A transparent pixel must be black, so that it
// leaves the desktop under the mask as it is; any other colour shows as '?'.
std::string TextPicture(const IconImage& image) {
    const std::pair<Rgb, char> characters[] = {
        {kBlack, '#'}, {kCyan, 'c'}, {kGrey, 'g'}, {kWhite, '-'}};
    std::string text = "\n";
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb colour = image.palette.at(image.PixelAt(x, y));
            char shown = '?';
            if (image.TransparentAt(x, y)) {
                if (colour == kBlack) shown = '.';
            } else {
                for (const auto& [known, character] : characters)
                    if (colour == known) shown = character;
            }
            text += shown;
        }
        text += '\n';
    }
    return text;
}

// The two sixteen-colour images pixel for pixel. When the drawing changes on purpose, the failing
// test prints the new picture; look it over and paste it here.
constexpr std::string_view kLargePicture = R"(
................................
................................
................................
.##############################.
.#cccccccccccccccccccccccccccc#.
.#cccccccccccccccccccccccccccc#.
.#cccccccccccccccccccccccccccc#.
.#cccccccccccccccccccccccccccc#.
.#cccccccccccccccccccccccccccc#.
.##############################.
.#----------------------------#.
.#----------------------------#.
.#------------##--------------#.
.#-----------#gg#-------------#.
.#-----------#ggg#------------#.
.#------------#ggg#-----------#.
.#-------------#ggg#------#---#.
.#--------------#ggg#----#g#--#.
.#---------------#ggg#--#gg#--#.
.#----------------#ggg##ggg#--#.
.#-----------------#ggggggg#--#.
.#------------------#gggggg#--#.
.#------------------#gggggg#--#.
.#-----------------#ggggggg#--#.
.#----------------#gggggggg#--#.
.#---------------#ggggggggg#--#.
.#----------------#########---#.
.#----------------------------#.
.##############################.
................................
................................
................................
)";

constexpr std::string_view kSmallPicture = R"(
................
################
#cccccccccccccc#
#cccccccccccccc#
#cccccccccccccc#
################
#--------------#
#-------g------#
#--------g---g-#
#---------g-gg-#
#----------ggg-#
#---------gggg-#
#--------ggggg-#
#--------------#
################
................
)";

TEST(IconImages, DrawTheColourImagesPixelForPixel) {
    const auto images = DrawIconImages();
    ASSERT_EQ(images.size(), 3u);
    const std::pair<const IconImage&, std::string_view> pinned[] = {{images[1], kLargePicture},
                                                                    {images[2], kSmallPicture}};
    for (const auto& [image, picture] : pinned) {
        const std::string drawn = TextPicture(image);
        EXPECT_EQ(drawn, picture) << image.width << " x " << image.height << " as drawn:" << drawn;
    }
}

// Two colours cannot show cyan or grey: the two-colour image is the large colour image with all
// but its white turned black, under the same mask.
TEST(IconImages, TwoColourImageIsTheColourImageWithAllButWhiteBlack) {
    const auto images = DrawIconImages();
    ASSERT_EQ(images.size(), 3u);
    std::string expected = TextPicture(images[1]);
    std::replace(expected.begin(), expected.end(), 'c', '#');
    std::replace(expected.begin(), expected.end(), 'g', '#');
    EXPECT_EQ(TextPicture(images[0]), expected);
}

TEST(IconImages, BecomeQtImagesWithTheSameColoursAndTransparency) {
    for (const IconImage& image : DrawIconImages()) {
        const QImage qt = ToQImage(image);
        ASSERT_EQ(qt.width(), image.width);
        ASSERT_EQ(qt.height(), image.height);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const QRgb pixel = qt.pixel(x, y);
                if (image.TransparentAt(x, y)) {
                    ASSERT_EQ(qAlpha(pixel), 0) << x << "," << y;
                    continue;
                }
                const Rgb c = image.palette[image.PixelAt(x, y)];
                ASSERT_EQ(pixel, qRgb(c.red, c.green, c.blue)) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace kvirl
