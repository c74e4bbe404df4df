#pragma once

namespace kvirl {

// Whether the window system has somewhere to put the window. Without this check Qt's xcb
// platform would abort with a core dump when no display is set at all.
bool HasDisplay(const char* qpaPlatform, const char* x11Display, const char* waylandDisplay);

// The same, read from this process's environment. Always true on Windows, whose desktop is
// found without a variable.
bool HasDisplay();

// Says on standard error that there is no display and gives the exit status for it.
int ReportNoDisplay();

}  // namespace kvirl
