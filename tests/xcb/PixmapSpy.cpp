// Stands in front of libxcb's xcb_create_pixmap_checked, xcb_create_window_checked,
// xcb_map_window_checked, xcb_change_window_attributes and xcb_clear_area for everything linked
// into the test binary, the window's own code among it: a symbol of the executable comes before
// one of a shared library. It notes each pixmap and each background pixmap set, spoils a request
// when asked to, and passes the requests on to libxcb.

#include "tests/xcb/PixmapSpy.h"

#include <dlfcn.h>

namespace kvirl::testing {

// Holds the one record that the replaced xcb functions below and the tests share: a test sets a
// flag or a hook here, and the next matching call acts on it. Each replacement finds libxcb's
// function once, consults this record, changes at most one argument and forwards the call, so a
// refusal is a real error from the X server and reaches the window as any other would. The record
// lives as long as the process, so counts and ids carry over from test to test.
PixmapSpy& Pixmaps() {
    static PixmapSpy spy;
    return spy;
}

}  // namespace kvirl::testing

extern "C" xcb_void_cookie_t xcb_create_pixmap_checked(xcb_connection_t* connection, uint8_t depth,
                                                       xcb_pixmap_t pixmap, xcb_drawable_t drawable,
                                                       uint16_t width, uint16_t height) {
    using Create = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_pixmap_t, xcb_drawable_t,
                                         uint16_t, uint16_t);
    // RTLD_NEXT searches the objects loaded after this one; calling the function by its own name
    // would come straight back here.
    static const auto libxcbs =
        reinterpret_cast<Create>(dlsym(RTLD_NEXT, "xcb_create_pixmap_checked"));
    kvirl::testing::PixmapSpy& spy = kvirl::testing::Pixmaps();
    // Noted before the request goes out, so an id is listed even when its pixmap is then refused.
    spy.created.push_back(pixmap);
    if (spy.refuseNextPixmap) {
        // Cleared before forwarding, so one refusal is spent on one pixmap and the frames uploaded
        // after it go through.
        spy.refuseNextPixmap = false;
        depth = 7;
    }
    return libxcbs(connection, depth, pixmap, drawable, width, height);
}

extern "C" xcb_void_cookie_t xcb_create_window_checked(xcb_connection_t* connection, uint8_t depth,
                                                       xcb_window_t window, xcb_window_t parent,
                                                       int16_t x, int16_t y, uint16_t width,
                                                       uint16_t height, uint16_t border,
                                                       uint16_t windowClass, xcb_visualid_t visual,
                                                       uint32_t mask, const void* values) {
    using Create = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_window_t,
                                         int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                                         xcb_visualid_t, uint32_t, const void*);
    static const auto libxcbs =
        reinterpret_cast<Create>(dlsym(RTLD_NEXT, "xcb_create_window_checked"));
    kvirl::testing::PixmapSpy& spy = kvirl::testing::Pixmaps();
    if (spy.refuseNextWindow) {
        spy.refuseNextWindow = false;
        // X numbers its window classes 0 to 2, so 7 is out of range while every other argument
        // stays as the caller gave it.
        windowClass = 7;
    }
    return libxcbs(connection, depth, window, parent, x, y, width, height, border, windowClass,
                   visual, mask, values);
}

extern "C" xcb_void_cookie_t xcb_map_window_checked(xcb_connection_t* connection,
                                                    xcb_window_t window) {
    using Map = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t);
    static const auto libxcbs = reinterpret_cast<Map>(dlsym(RTLD_NEXT, "xcb_map_window_checked"));
    kvirl::testing::PixmapSpy& spy = kvirl::testing::Pixmaps();
    if (spy.refuseNextMap) {
        spy.refuseNextMap = false;
        // The window asked for stays unmapped, since the request that goes out no longer names it.
        window = XCB_NONE;
    }
    return libxcbs(connection, window);
}

extern "C" xcb_void_cookie_t xcb_change_window_attributes(xcb_connection_t* connection,
                                                          xcb_window_t window, uint32_t mask,
                                                          const void* values) {
    using Change = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t, uint32_t, const void*);
    // Looked up on the first call only, so a test that counts allocations after warm-up ticks does
    // not count the lookup.
    static const auto libxcbs =
        reinterpret_cast<Change>(dlsym(RTLD_NEXT, "xcb_change_window_attributes"));
    kvirl::testing::PixmapSpy& spy = kvirl::testing::Pixmaps();
    // An exact match, not a bit test: a request that sets the background pixmap together with
    // other attributes is forwarded uncounted.
    if (mask == XCB_CW_BACK_PIXMAP) {
        // Counted before the hooks run, so a hook reads a total that includes this frame. Both
        // hooks run before the request is sent, while the server still has the former background.
        ++spy.backgroundsSet;
        if (spy.backgroundSet) spy.backgroundSet();
        if (spy.betweenRequests) spy.betweenRequests();
    }
    return libxcbs(connection, window, mask, values);
}

extern "C" xcb_void_cookie_t xcb_clear_area(xcb_connection_t* connection, uint8_t exposures,
                                            xcb_window_t window, int16_t x, int16_t y,
                                            uint16_t width, uint16_t height) {
    using Clear = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, int16_t, int16_t,
                                        uint16_t, uint16_t);
    static const auto libxcbs = reinterpret_cast<Clear>(dlsym(RTLD_NEXT, "xcb_clear_area"));
    // Sent before the hook, which thus sees the window cleared once it has synchronised with the
    // server. With the call before the background change, a tick gives two steps: five ticks, ten
    // steps.
    const xcb_void_cookie_t cookie = libxcbs(connection, exposures, window, x, y, width, height);
    kvirl::testing::PixmapSpy& spy = kvirl::testing::Pixmaps();
    if (spy.betweenRequests) spy.betweenRequests();
    return cookie;
}
