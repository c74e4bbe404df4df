#include "icon/KvirlIcon.h"

#include <cstdint>
#include <cstdlib>

namespace kvirl {
namespace {

// The palette of the four-bit images, in the order the icon file stores it: the sixteen standard
// colours, of which the picture uses four.
const std::vector<Rgb> kSixteenColours = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kGrey = 8;
constexpr std::uint8_t kCyan = 14;
constexpr std::uint8_t kWhite = 15;

const std::vector<Rgb> kTwoColours = {{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}};

// Where the parts of the picture go at one size; all bounds are inclusive.
struct Layout {
    int size;
    // The window's black frame.
    int left, top, right, bottom;
    // The last row of the cyan caption; a black line separates it from the white client area.
    int captionBottom;
    // The arrow points down and to the right, its tip in the client area's lower right corner.
    int tipX, tipY;
    // The length of the head's two straight sides, and how far the shaft reaches back.
    int headLength, shaftLength;
    // Half the shaft's width across the diagonal.
    int shaftHalfWidth;
    // A black edge keeps the grey arrow apart from the white where there is room for one.
    bool outlineArrow;
};

constexpr Layout kLarge = {32, 1, 3, 30, 28, 8, 26, 25, 9, 12, 1, true};
constexpr Layout kSmall = {16, 0, 1, 15, 14, 4, 13, 12, 5, 5, 0, false};

bool InArrow(const Layout& l, int x, int y) {
    const int back = l.tipX - x;
    const int up = l.tipY - y;
    if (back < 0 || up < 0) return false;
    const bool head = back + up < l.headLength;
    const bool shaft = std::abs(back - up) <= l.shaftHalfWidth && back + up <= 2 * l.shaftLength;
    return head || shaft;
}

// The picture in sixteen colours, fully opaque inside the frame and transparent outside.
IconImage DrawColourImage(const Layout& l) {
    IconImage image;
    image.width = l.size;
    image.height = l.size;
    image.bitsPerPixel = 4;
    image.palette = kSixteenColours;
    const auto count = static_cast<std::size_t>(l.size * l.size);
    // Black under a transparent pixel leaves the desktop unchanged where the mask lets it through.
    image.pixels.assign(count, kBlack);
    image.mask.assign(count, 1);

    for (int y = 0; y < l.size; ++y) {
        for (int x = 0; x < l.size; ++x) {
            const bool inFrame = x >= l.left && x <= l.right && y >= l.top && y <= l.bottom;
            if (!inFrame) continue;
            const std::size_t i = static_cast<std::size_t>(y * l.size + x);
            image.mask[i] = 0;
            const bool onEdge = x == l.left || x == l.right || y == l.top || y == l.bottom;
            if (onEdge || y == l.captionBottom + 1) {
                image.pixels[i] = kBlack;
            } else if (y <= l.captionBottom) {
                image.pixels[i] = kCyan;
            } else if (InArrow(l, x, y)) {
                image.pixels[i] = kGrey;
            } else if (l.outlineArrow && (InArrow(l, x - 1, y) || InArrow(l, x + 1, y) ||
                                          InArrow(l, x, y - 1) || InArrow(l, x, y + 1))) {
                image.pixels[i] = kBlack;
            } else {
                image.pixels[i] = kWhite;
            }
        }
    }
    return image;
}

// Two colours cannot show cyan or grey: the caption and the arrow turn black, and only the
// client area stays white.
IconImage ToTwoColours(const IconImage& colour) {
    IconImage image = colour;
    image.bitsPerPixel = 1;
    image.palette = kTwoColours;
    for (auto& pixel : image.pixels) pixel = pixel == kWhite ? 1 : 0;
    return image;
}

}  // namespace

std::vector<IconImage> DrawIconImages() {
    IconImage large = DrawColourImage(kLarge);
    IconImage twoColours = ToTwoColours(large);
    return {std::move(twoColours), std::move(large), DrawColourImage(kSmall)};
}

}  // namespace kvirl
