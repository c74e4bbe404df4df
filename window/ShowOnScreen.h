#pragma once

class QWidget;

namespace kvirl {

// Shows a top-level window at its place when the whole of it, frame included, fits in the
// available area of the screen that holds that place (the screen less its task bars and docks);
// otherwise moved in just enough (core/PlaceInArea.h). A window manager may still place it
// where it likes.
void ShowOnScreen(QWidget& window);

}  // namespace kvirl
