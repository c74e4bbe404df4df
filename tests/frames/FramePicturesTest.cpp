#include <gtest/gtest.h>

#include <array>

#include "frames/FramePictures.h"

namespace kvirl {
namespace {

TEST(FramePicturesTest, CountsColours) {
    for (const FrameHolder holder : kAllFrameHolders) {
        const FramePicture picture = DrawFramePicture(holder);
        std::array<int, 4> counts{};
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                const Rgb c = picture.PixelAt(x, y);
                const int i = c == Rgb{192, 192, 192} ? 0
                              : c == Rgb{255, 0, 0}   ? 1
                              : c == Rgb{0, 0, 255}   ? 2
                                                      : 3;
                ++counts[static_cast<std::size_t>(i)];
            }
        }
        std::printf("%s %d %d %d %d\n", HolderName(holder).data(), counts[0], counts[1], counts[2],
                    counts[3]);
    }
}

}  // namespace
}  // namespace kvirl
