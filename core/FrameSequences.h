#pragma once

#include <array>

#include "core/FrameHolder.h"

namespace kvirl {

// The frame orders of the two directions, indexed by FrameStep after it has advanced (1 to 4).
// RightSequence turns the faces to the right; LeftSequence is the same cycle run backwards.
using FrameSequence = std::array<FrameHolder, 4>;

namespace frame_sequences {
using enum FrameHolder;
// clang-format off
//                                  FrameStep:  1       2       3       4
inline constexpr FrameSequence LeftSequence  = {Image5, Image4, Image3, Image2};
inline constexpr FrameSequence RightSequence = {Image2, Image3, Image4, Image5};
// clang-format on
}  // namespace frame_sequences

using frame_sequences::LeftSequence;
using frame_sequences::RightSequence;

}  // namespace kvirl
