#include "window/RepaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace kvirl {

namespace {

// What a screen that reports no refresh rate is paced at.
constexpr double kCommonRefreshHz = 60.0;

}  // namespace

std::chrono::milliseconds RepaintHoldTime(std::chrono::nanoseconds refreshInterval,
                                          std::chrono::nanoseconds sinceRepaint) {
    const std::chrono::nanoseconds left = refreshInterval - sinceRepaint;
    if (left <= std::chrono::nanoseconds::zero()) return std::chrono::milliseconds::zero();
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

RepaintPacer::RepaintPacer(QWidget& window) : window_(window) {
    release_.setSingleShot(true);
    // A coarse timer may fire 5 % early or late; the release is due to the millisecond.
    release_.setTimerType(Qt::PreciseTimer);
    connect(&release_, &QTimer::timeout, this, &RepaintPacer::LetHeldRepaintThrough);
    window.installEventFilter(this);
}

// Asked each time, so that the pace follows the window to another screen.
std::chrono::nanoseconds RepaintPacer::RefreshInterval() const {
    const QScreen* screen = window_.screen();
    const double hz = screen != nullptr && screen->refreshRate() >= 1.0 ? screen->refreshRate()
                                                                        : kCommonRefreshHz;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / hz));
}

bool RepaintPacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || event->type() != QEvent::UpdateRequest || releasing_) {
        return false;
    }
    if (release_.isActive()) return true;  // one request is held already
    const std::chrono::milliseconds hold =
        sinceRepaint_.isValid()
            ? RepaintHoldTime(RefreshInterval(),
                              std::chrono::nanoseconds(sinceRepaint_.nsecsElapsed()))
            : std::chrono::milliseconds::zero();
    if (hold == std::chrono::milliseconds::zero()) {
        sinceRepaint_.start();
        return false;
    }
    release_.start(hold);
    return true;
}

void RepaintPacer::LetHeldRepaintThrough() {
    sinceRepaint_.start();
    releasing_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window_, &request);
    releasing_ = false;
}

}  // namespace kvirl
