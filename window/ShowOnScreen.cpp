#include "window/ShowOnScreen.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "core/PlaceInArea.h"

#if defined(Q_OS_WIN)
#include <windows.h>

#include <cmath>
#endif

namespace kvirl {

namespace {

ScreenRect FromQt(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The frame around a shown window's client area, in the window's pixels.
QMargins FrameAround(QWidget& window) {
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
    const double scale = window.devicePixelRatioF();
    const auto pixels = [scale](LONG screenPixels) {
        return static_cast<int>(std::ceil(screenPixels / scale));
    };
    return {pixels(origin.x - outer.left), pixels(origin.y - outer.top),
            pixels(outer.right - origin.x - client.right),
            pixels(outer.bottom - origin.y - client.bottom)};
#else
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
#endif
}

}  // namespace

void ShowOnScreen(QWidget& window) {
    // Shown first: the system tells the frame it draws around a window once the window is on
    // the screen (on X11, once a window manager has framed it, if there is one).
    window.show();
    const QRect client = window.geometry();
    const QRect framed = client.marginsAdded(FrameAround(window));
    const QScreen* screen = QGuiApplication::screenAt(client.topLeft());
    if (screen == nullptr) screen = window.screen();
    const ScreenRect placed = PlaceInAreaAtScale(
        FromQt(framed), FromQt(screen->availableGeometry()), window.devicePixelRatioF());
    const QPoint shift(placed.left - framed.left(), placed.top - framed.top());
    // Left as it is where it fits, so that nothing moves it from the stored place.
    if (!shift.isNull()) window.setGeometry(client.translated(shift));
}

}  // namespace kvirl
