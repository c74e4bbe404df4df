#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kvirl {

// The hidden image boxes that each keep one frame picture; a frame is known by its holder.
enum class FrameHolder : std::uint8_t { Image2, Image3, Image4, Image5 };

inline constexpr std::array<FrameHolder, 4> kAllFrameHolders = {
    FrameHolder::Image2, FrameHolder::Image3, FrameHolder::Image4, FrameHolder::Image5};

constexpr std::string_view HolderName(FrameHolder holder) {
    switch (holder) {
        case FrameHolder::Image2:
            return "Image2";
        case FrameHolder::Image3:
            return "Image3";
        case FrameHolder::Image4:
            return "Image4";
        case FrameHolder::Image5:
            return "Image5";
    }
    return "unknown holder";
}

}  // namespace kvirl
