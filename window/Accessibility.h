#pragma once

namespace kvirl {

// Gives screen readers the window as a window whose children are the controls it shows, and
// the display as an image. Call it before the window is built, so that no control has been
// given Qt's plain interface first; calling it again does nothing.
void InstallAccessibleInterfaces();

}  // namespace kvirl
