#include "window/ShowOnScreen.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "core/PlaceInArea.h"

namespace kvirl {

namespace {

ScreenRect FromQt(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

void ShowOnScreen(QWidget& window) {
    // The native window made first: the system knows the frame it will draw around the window
    // once that exists (on X11 before a window manager has framed it, there is none yet).
    window.winId();
    const QMargins frame = window.windowHandle()->frameMargins();
    const QRect client = window.geometry();
    const QScreen* screen = QGuiApplication::screenAt(client.topLeft());
    if (screen == nullptr) screen = window.screen();
    const ScreenRect placed =
        PlaceInAreaAtScale(FromQt(client.marginsAdded(frame)), FromQt(screen->availableGeometry()),
                           window.devicePixelRatioF());
    const QPoint clientPlace(placed.left + frame.left(), placed.top + frame.top());
    // Left as it is where it fits, so that nothing moves it from the stored place.
    if (clientPlace != client.topLeft()) window.setGeometry(QRect(clientPlace, client.size()));
    window.show();
}

}  // namespace kvirl
