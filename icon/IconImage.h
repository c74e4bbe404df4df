#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap/Rgb.h"

namespace kvirl {

// One image of the program icon in the form an icon file stores it: palette indices plus a
// transparency mask, so that the same data serves the .ico, the PNGs and the runtime icon.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    // 1 << bitsPerPixel colours.
    std::vector<Rgb> palette;
    // Palette indices, row by row from the top.
    std::vector<std::uint8_t> pixels;
    // 1 where the desktop shows through, 0 where the pixel is drawn; same order as pixels. This
    // is the icon file's AND mask.
    std::vector<std::uint8_t> mask;

    std::uint8_t PixelAt(int x, int y) const { return pixels[Offset(x, y)]; }
    bool TransparentAt(int x, int y) const { return mask[Offset(x, y)] != 0; }

  private:
    std::size_t Offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
};

}  // namespace kvirl
