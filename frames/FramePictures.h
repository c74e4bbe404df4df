#pragma once

#include "core/FrameHolder.h"
#include "frames/FramePicture.h"

namespace kvirl {

// Draws the frame a holder keeps: A for Image2, B for Image3, C for Image4, D for Image5.
// Cheap enough to run once per holder at start-up.
FramePicture DrawFramePicture(FrameHolder holder);

}  // namespace kvirl
