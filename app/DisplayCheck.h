#pragma once

namespace kvirl {

// Whether the window system has somewhere to put the window. Without this check Qt's xcb
// platform would abort with a core dump when no display is set at all.
bool HasDisplay(const char* qpaPlatform, const char* x11Display, const char* waylandDisplay);

// The same, read from this process's environment and from Qt's options on its command line
// (-platform, -display), which win over the environment as they do in Qt. On Windows, Qt's own
// platform there is the one meant when none is named.
bool HasDisplay(int argc, char* argv[]);

// The X display Qt's xcb platform will open: the one named by Qt's -display option, else
// DISPLAY's; null when neither names one.
const char* X11Display(int argc, char* argv[]);

// Says on standard error that there is no display and gives the exit status for it.
int ReportNoDisplay();

}  // namespace kvirl
