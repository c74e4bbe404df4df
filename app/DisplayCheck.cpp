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

// The value of Qt's option `name` (-name VALUE, or --name VALUE as Qt also takes it), if given.
const char* QtOption(int argc, char* argv[], std::string_view name) {
    const char* value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--")) argument.remove_prefix(1);
        if (argument.starts_with('-') && argument.substr(1) == name) value = argv[++i];
    }
    return value;
}

}  // namespace

bool HasDisplay(const char* qpaPlatform, const char* x11Display, const char* waylandDisplay) {
    // Other platforms chosen by name (offscreen, vnc, eglfs…) bring their own display.
    if (IsSet(qpaPlatform) && !NamesWindowSystem(qpaPlatform)) return true;
    return IsSet(x11Display) || IsSet(waylandDisplay);
}

bool HasDisplay(int argc, char* argv[]) {
    const char* platform = QtOption(argc, argv, "platform");
    if (platform == nullptr) platform = std::getenv("QT_QPA_PLATFORM");
#if defined(_WIN32)
    // Qt's default there, the windows platform, draws on the desktop of the program's session,
    // which it finds without being told; DISPLAY is a variable of X11's.
    if (!IsSet(platform)) platform = "windows";
#endif
    return HasDisplay(platform, X11Display(argc, argv), std::getenv("WAYLAND_DISPLAY"));
}

const char* X11Display(int argc, char* argv[]) {
    const char* named = QtOption(argc, argv, "display");
    return named != nullptr ? named : std::getenv("DISPLAY");
}

int ReportNoDisplay() {
    std::fputs(
        "kvirl: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
        stderr);
    return EXIT_FAILURE;
}

}  // namespace kvirl
