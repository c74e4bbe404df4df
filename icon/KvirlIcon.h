#pragma once

#include <vector>

#include "icon/IconImage.h"

namespace kvirl {

// The program icon, a small white window with a cyan caption bar and a grey arrow at its lower
// right, in the three forms an icon file of the program carries, in this order: 32 x 32 in two
// colours (1 bit per pixel), 32 x 32 in sixteen colours and 16 x 16 in sixteen colours (4 bits
// per pixel, the standard 16-colour palette).
std::vector<IconImage> DrawIconImages();

}  // namespace kvirl
