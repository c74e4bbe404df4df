#include "app/DisplayCheck.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kvirl {

namespace {

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

bool NamesWindowSystem(std::string_view platform) {
    return platform.starts_with("xcb") || platform.starts_with("wayland");
}

}  // namespace

bool HasDisplay(const char* qpaPlatform, const char* x11Display, const char* waylandDisplay) {
    // Other platforms chosen by name (offscreen, vnc, eglfs…) bring their own display.
    if (IsSet(qpaPlatform) && !NamesWindowSystem(qpaPlatform)) return true;
    return IsSet(x11Display) || IsSet(waylandDisplay);
}

bool HasDisplay() {
#if defined(_WIN32)
    // Windows' own platform draws on the desktop of the program's session, which it finds
    // without being told; DISPLAY is a variable of X11's.
    return true;
#else
    return HasDisplay(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                      std::getenv("WAYLAND_DISPLAY"));
#endif
}

int ReportNoDisplay() {
    std::fputs(
        "kvirl: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
        stderr);
    return EXIT_FAILURE;
}

}  // namespace kvirl
