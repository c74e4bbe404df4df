#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "icon/IconImage.h"

namespace kvirl {

// The bytes of a Windows icon file (.ico) holding the images in the given order, each stored
// uncompressed as a device-independent bitmap with its AND mask. Takes 1- and 4-bit images up
// to 256 x 256; throws std::invalid_argument for anything else.
std::vector<std::uint8_t> EncodeIco(std::span<const IconImage> images);

}  // namespace kvirl
