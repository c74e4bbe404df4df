#include "window/ShowOnScreen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "core/PlaceInArea.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include "window/WindowManagerFrame.h"
#endif

namespace kvirl {

namespace {

ScreenRect FromQt(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The frame around a shown window's client area, in the window's pixels.
FrameMargins FrameAroundShown(QWidget& window) {
#if defined(Q_OS_WIN)
    // Windows' own rectangle of the window: Qt leaves out the resize borders at the sides and
    // the bottom, which Windows 10 draws invisible but which are the window's all the same (and
    // which Wine draws).
    const HWND handle = reinterpret_cast<HWND>(window.winId());
    RECT outer{};
    RECT client{};
    POINT origin{0, 0};
    GetWindowRect(handle, &outer);
    GetClientRect(handle, &client);
    ClientToScreen(handle, &origin);
    return FrameInWindowPixels(
        {static_cast<int>(origin.x - outer.left), static_cast<int>(origin.y - outer.top),
         static_cast<int>(outer.right - origin.x - client.right),
         static_cast<int>(outer.bottom - origin.y - client.bottom)},
        window.devicePixelRatioF());
#else
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
#endif
}

// Moves the window in just enough for the whole of it, `frame` included, to lie in the available
// area of the screen that holds its place, or of its own screen when that place is on none.
void PlaceInAvailableArea(QWidget& window, const FrameMargins& frame) {
    const QRect client = window.geometry();
    const QScreen* screen = QGuiApplication::screenAt(client.topLeft());
    if (screen == nullptr) screen = window.screen();
    const ScreenRect placed = PlaceFramedInArea(
        FromQt(client), frame, FromQt(screen->availableGeometry()), window.devicePixelRatioF());
    // Left as it is where it fits, so that nothing moves it from the stored place.
    if (placed != FromQt(client)) {
        window.setGeometry(placed.left, placed.top, placed.width, placed.height);
    }
}

}  // namespace

void ShowOnScreen(QWidget& window) {
#if !defined(Q_OS_WIN)
    // On X11 the window manager tells the frame it will draw before the window is shown; the
    // window is shown where it stays.
    if (const auto frame = FrameBeforeShowing(window)) {
        PlaceInAvailableArea(window, FrameInWindowPixels(*frame, window.devicePixelRatioF()));
        window.show();
        return;
    }
#endif
    // Elsewhere the frame is known once the window is shown: on Windows at once; on Wayland,
    // where the program draws it, too, though there the compositor chooses the place. Under an
    // X11 window manager that does not tell the frame beforehand, Qt knows it only later, and
    // the window is placed as if it had none.
    window.show();
    PlaceInAvailableArea(window, FrameAroundShown(window));
}

}  // namespace kvirl
