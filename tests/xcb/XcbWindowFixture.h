#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QGuiApplication>
#include <QRect>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/support/HeldTicks.h"
#include "tests/support/RecordedWindow.h"
#include "window/DisplayImage.h"
#include "window/ImageBox.h"
#include "window/TickTimer.h"

namespace kvirl::testing {

// The program's window on a private X server, as the X server shows it: started, shown and
// exposed, with the ticks held, so that the test decides when each frame comes, and the pointer
// moved off the window (the window is at the screen's corner, the pointer at the
// opposite one), so that no hover repaints a button.
class XcbWindowFixture : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        connection_ = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        ASSERT_NE(connection_, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_warp_pointer(connection_, XCB_NONE, screen->root, 0, 0, 0, 0,
                         static_cast<std::int16_t>(screen->width_in_pixels - 1),
                         static_cast<std::int16_t>(screen->height_in_pixels - 1));
        ASSERT_TRUE(binding_.Start());
        HoldTicks(*controls_.timer1);
        // Wholly on the private server's screen at every scale, as reading it back needs.
        window_.move(0, 0);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        Settle();
    }

    // Delivers one tick, lets its paced repaint through and waits until the X server has
    // carried out every request sent so far.
    void TickAndSettle() {
        DeliverTick(*controls_.timer1);
        Settle();
    }

    // Longer than a refresh interval, so that a held repaint has gone out; then a round trip.
    void Settle() {
        QTest::qWait(50);
        Sync();
    }

    void Sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    double Ratio() const { return window_.devicePixelRatioF(); }

    // Where an X window is within its parent, in device pixels.
    QRect NativeGeometry(xcb_window_t window) {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        EXPECT_NE(reply, nullptr);
        if (reply == nullptr) return {};
        const QRect geometry(reply->x, reply->y, reply->width, reply->height);
        std::free(reply);
        return geometry;
    }

    // The X windows in the top-level's, bottom to top: the display's own, and nothing else.
    std::vector<xcb_window_t> ChildWindows() {
        xcb_query_tree_reply_t* reply = xcb_query_tree_reply(
            connection_, xcb_query_tree(connection_, static_cast<xcb_window_t>(window_.winId())),
            nullptr);
        EXPECT_NE(reply, nullptr);
        if (reply == nullptr) return {};
        const xcb_window_t* children = xcb_query_tree_children(reply);
        std::vector<xcb_window_t> found(children, children + xcb_query_tree_children_length(reply));
        std::free(reply);
        return found;
    }

    // The display's X window, the top-level's one child.
    xcb_window_t DisplayWindow() {
        const std::vector<xcb_window_t> children = ChildWindows();
        EXPECT_EQ(children.size(), 1u) << "the top-level's X window holds more than the display's";
        return children.empty() ? XCB_NONE : children.back();
    }

    QRect DisplayOnServer() { return NativeGeometry(DisplayWindow()); }

    // The top-level window's pixels in `area` (device pixels), read back from the X server as
    // it shows them, in 0xPPRRGGBB, P being the pad byte.
    std::vector<QRgb> ReadBack(const QRect& area) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          static_cast<xcb_drawable_t>(window_.winId()),
                          static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                          static_cast<std::uint16_t>(area.width()),
                          static_cast<std::uint16_t>(area.height()), ~0u),
            nullptr);
        EXPECT_NE(reply, nullptr);
        std::vector<QRgb> pixels;
        if (reply == nullptr) return pixels;
        // The private X server's 24-bit TrueColor: blue, green, red and a pad byte, which Qt's
        // painting sets and which the display's pixels must set alike, or a window read back
        // whole would differ where they are; kept as the alpha.
        const std::uint8_t* data = xcb_get_image_data(reply);
        const int length = xcb_get_image_data_length(reply);
        for (int i = 0; i + 3 < length; i += 4)
            pixels.push_back(qRgba(data[i + 2], data[i + 1], data[i], data[i + 3]));
        std::free(reply);
        return pixels;
    }

    QRgb WindowColour() const { return window_.palette().color(QPalette::Window).rgb(); }

    const QPixmap& PictureOf(FrameHolder holder) const {
        return controls_.Holder(holder)->Picture();
    }

    xcb_connection_t* connection_ = nullptr;
    RecordedWindow recorded_;
    FormWindow& window_ = recorded_.window;
    const Controls& controls_ = window_.controls();
    FormBinding& binding_ = recorded_.binding;
};

// Whether `drawable` is a pixmap or window the X server still has.
inline bool IsOnServer(xcb_connection_t* connection, xcb_drawable_t drawable) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, drawable), &error);
    std::free(reply);
    const bool found = error == nullptr;
    std::free(error);
    return found;
}

// The device size of a window of `logical` size at `ratio`: Qt rounds to whole pixels.
inline QSize DeviceSize(QSize logical, double ratio) {
    return QSize(static_cast<int>(std::lround(logical.width() * ratio)),
                 static_cast<int>(std::lround(logical.height() * ratio)));
}

}  // namespace kvirl::testing
