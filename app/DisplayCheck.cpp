#include "app/DisplayCheck.h"

#include <cstdlib>

namespace kvirl {

namespace {
bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}
}  // namespace

bool HasDisplay(const char* qpaPlatform, const char* x11Display, const char* waylandDisplay) {
    // A platform chosen by name (offscreen, vnc, …) brings its own display.
    return IsSet(qpaPlatform) || IsSet(x11Display) || IsSet(waylandDisplay);
}

bool HasDisplay() {
    return HasDisplay(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                      std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace kvirl
