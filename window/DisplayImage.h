#pragma once

#include "window/ImageBox.h"

namespace kvirl {

// Image1, the display: an image box shown in the window, given each frame's picture in turn by
// the holders that keep them. A type of its own, so that assistive tools can be told that it is
// the picture, and the hidden holders nothing. Painted by Qt; on an X server XcbDisplay shows
// the frames instead.
class DisplayImage : public ImageBox {
    Q_OBJECT

  public:
    using ImageBox::ImageBox;
};

}  // namespace kvirl
