#include "window/WindowManagerFrame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QtDebug>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace kvirl {

namespace {

using namespace std::chrono_literals;

// How long the window manager may take to answer: more than a busy machine makes it wait.
constexpr auto kAnswerTimeout = 5s;
constexpr auto kAnswerPoll = 2ms;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of a window's property of the given type; empty where it has none.
std::vector<std::uint32_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property, xcb_atom_t type) {
    // An error (a window that is no more) is taken here, not left to Qt's event queue.
    xcb_generic_error_t* error = nullptr;
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), &error),
        &std::free);
    std::free(error);
    if (!reply || reply->type != type || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// A window manager runs when the root names a window that names itself back (EWMH): a window
// manager that has ended leaves the root's properties behind, not the window.
bool WindowManagerRuns(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t check) {
    const auto named = Property(connection, root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1) return false;
    const auto namedBack = Property(connection, named[0], check, XCB_ATOM_WINDOW);
    return namedBack.size() == 1 && namedBack[0] == named[0];
}

// The window manager's answer; none within the time-out, said on the standard error.
FrameMargins WaitForFrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t extents) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    do {
        // left, right, top, bottom
        const auto frame = Property(connection, window, extents, XCB_ATOM_CARDINAL);
        if (frame.size() == 4) {
            return FrameMargins{static_cast<int>(frame[0]), static_cast<int>(frame[2]),
                                static_cast<int>(frame[1]), static_cast<int>(frame[3])};
        }
        std::this_thread::sleep_for(kAnswerPoll);
    } while (std::chrono::steady_clock::now() < deadline);
    qWarning(
        "The window manager did not tell the frame it draws around the window within "
        "%lld s; the window is placed as if it had none.",
        static_cast<long long>(std::chrono::seconds(kAnswerTimeout).count()));
    return {};
}

}  // namespace

std::optional<FrameMargins> FrameBeforeShowing(QWidget& window) {
    // Only Qt's X11 platform has a window manager to ask; the offscreen platform answers for
    // the X11 interface too, with no connection behind it.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr), &std::free);
    // Asked of a window Qt has just made, on a connection Qt ends the program for losing.
    if (!tree) return std::nullopt;
    const xcb_window_t root = tree->root;

    if (!WindowManagerRuns(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"))) {
        return FrameMargins{};  // nothing frames the window
    }
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const auto supported =
        Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), request) == supported.end()) {
        return std::nullopt;
    }

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return WaitForFrameExtents(connection, id, Atom(connection, "_NET_FRAME_EXTENTS"));
}

}  // namespace kvirl
