#pragma once

class QWidget;

namespace kvirl {

// Ends the program after a failed control operation: the message goes to standard error and,
// where somebody can see the screen, into a critical message box; the event loop then ends with
// a failure status.
void ReportFatalErrorAndQuit(QWidget* window, const char* message);

}  // namespace kvirl
