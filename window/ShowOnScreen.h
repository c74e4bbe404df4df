#pragma once

class QWidget;

namespace kvirl {

// Shows a top-level window at its place when the whole of it, frame included, fits in the
// available area of the screen that holds that place (the screen less its task bars and docks),
// or of the window's own screen when that place is on none; otherwise moved in just enough
// (core/PlaceInArea.h). The frame is the one the system draws: on Windows, read once the window
// is shown; on X11, told by the window manager before (window/WindowManagerFrame.h). A window
// manager may still place the window where it likes.
void ShowOnScreen(QWidget& window);

}  // namespace kvirl
