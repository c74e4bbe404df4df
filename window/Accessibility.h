#pragma once

class QWidget;

namespace kvirl {

struct Controls;

// Gives screen readers the window as a window whose children are the controls it shows, and
// the display as an image. Call it before the window is built, so that no control has been
// given Qt's plain interface first; calling it again does nothing.
void InstallAccessibleInterfaces();

// Names and describes the window and the controls it shows as kAccessibleTexts says.
void DescribeControlsForAssistiveTools(QWidget& window, const Controls& controls);

}  // namespace kvirl
