#pragma once

#include <optional>

#include "core/PlaceInArea.h"

class QWidget;

namespace kvirl {

// The frame an X11 window manager will draw around a top-level window, in the screen's pixels,
// known before the window is shown; none without a window manager. Unknown (nullopt) on another
// platform than X11, or under a window manager that does not tell a frame before it has framed
// the window. Makes the window's native window, unshown.
//
// Qt knows the frame only once the window manager has framed the shown window, some moments
// after show(), and says nothing when that happens; asked beforehand, the window manager tells
// it through _NET_FRAME_EXTENTS, and the window can be shown where it is to stay.
std::optional<FrameMargins> FrameBeforeShowing(QWidget& window);

}  // namespace kvirl
