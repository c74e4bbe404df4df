// The icon theme's PNGs as the build writes them for installing: each an enlargement by whole
// pixels of one of the sixteen-colour icon images, so that the icon's hard edges stay hard.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <string>

#include "icon/KvirlIcon.h"

namespace kvirl {
namespace {

// The expected colour of a PNG pixel: the icon image's colour, or nothing where it is
// transparent.
bool SameAs(QRgb pixel, const IconImage& image, int x, int y) {
    if (image.TransparentAt(x, y)) return qAlpha(pixel) == 0;
    const Rgb colour = image.palette.at(image.PixelAt(x, y));
    return pixel == qRgb(colour.red, colour.green, colour.blue);
}

TEST(ThemePngs, EnlargeTheirIconImageByWholePixels) {
    // Each size comes from the larger sixteen-colour image whose side divides it.
    constexpr std::size_t kLarge = 1;  // 32 x 32
    constexpr std::size_t kSmall = 2;  // 16 x 16
    struct Case {
        int size;
        std::size_t source;
    };
    const Case cases[] = {{16, kSmall}, {32, kLarge},  {48, kSmall},
                          {64, kLarge}, {128, kLarge}, {256, kLarge}};
    const auto images = DrawIconImages();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " px");
        const QImage png(QString(KVIRL_ICON_DIR "/kvirl-%1.png").arg(c.size));
        ASSERT_EQ(png.width(), c.size);
        ASSERT_EQ(png.height(), c.size);
        const IconImage& source = images.at(c.source);
        const int factor = c.size / source.width;
        int wrong = 0;
        std::string first;
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                if (SameAs(png.pixel(x, y), source, x / factor, y / factor)) continue;
                if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels unlike the " << source.width << " px image enlarged "
                            << factor << " times; the first at " << first;
    }
}

}  // namespace
}  // namespace kvirl
