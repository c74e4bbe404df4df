#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <vector>

namespace kvirl::testing {

// What the window's requests for pixmaps and backgrounds were, as the test binary sees them, and
// a refusal asked of the X server: it puts its own xcb_create_pixmap_checked,
// xcb_create_window_checked, xcb_map_window_checked, xcb_change_window_attributes and
// xcb_clear_area in front of libxcb's (PixmapSpy.cpp).
struct PixmapSpy {
    // The pixmaps created, in order.
    std::vector<xcb_pixmap_t> created;
    // Set, the next pixmap asks for a depth no X server has, which it refuses with BadValue.
    bool refuseNextPixmap = false;
    // Set, the next window asks for a class X has none of, which the X server refuses with
    // BadValue.
    bool refuseNextWindow = false;
    // Set, the next map names no window, which the X server refuses with BadWindow.
    bool refuseNextMap = false;
    // How many times a pixmap was made a window's background: a frame shown.
    int backgroundsSet = 0;
    // Called, when set, as a pixmap is made a window's background.
    std::function<void()> backgroundSet;
    // Called, when set, just before a window's background pixmap is changed and just after a
    // window is cleared: between the requests of a frame.
    std::function<void()> betweenRequests;
};

PixmapSpy& Pixmaps();

}  // namespace kvirl::testing
