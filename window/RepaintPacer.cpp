#include "window/RepaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "core/FatalError.h"

namespace kvirl {

namespace {

// What a screen that reports no refresh rate is paced at.
constexpr double kCommonRefreshHz = 60.0;

}  // namespace

std::chrono::nanoseconds RepaintHoldTime(std::chrono::nanoseconds refreshInterval,
                                         std::chrono::nanoseconds sinceRepaint) {
    // With a 16 ms interval, 10 ms since the last repaint leaves 6 ms to hold; 20 ms would give
    // -4, which is raised to zero.
    return std::max(refreshInterval - sinceRepaint, std::chrono::nanoseconds::zero());
}

RepaintPacer::RepaintPacer(QWidget& window) : window_(window) {
    connect(&release_, &ReleaseTimer::timeout, this, &RepaintPacer::LetHeldRepaintThrough);
    connect(&release_, &ReleaseTimer::failed, this, &RepaintPacer::failed);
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
    // Qt's repaint manager asks once until it has repainted: a request taken here is always
    // let through later.
    if (MayRepaintNow()) return false;
    repaintHeld_ = true;
    return true;
}

void RepaintPacer::RequestShow() {
    if (MayRepaintNow()) {
        emit showNow();
        return;
    }
    showHeld_ = true;
}

bool RepaintPacer::MayRepaintNow() {
    if (release_.isActive()) return false;  // a repaint is held already
    const std::chrono::nanoseconds hold =
        sinceRepaint_.isValid()
            ? RepaintHoldTime(RefreshInterval(),
                              std::chrono::nanoseconds(sinceRepaint_.nsecsElapsed()))
            : std::chrono::nanoseconds::zero();
    if (hold == std::chrono::nanoseconds::zero()) {
        sinceRepaint_.start();
        return true;
    }
    try {
        release_.start(hold);
    } catch (const FatalError& failure) {
        emit failed(QString::fromStdString(failure.what()));
    }
    return false;
}

void RepaintPacer::LetHeldRepaintThrough() {
    sinceRepaint_.start();
    if (std::exchange(showHeld_, false)) emit showNow();
    if (!std::exchange(repaintHeld_, false)) return;
    releasing_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window_, &request);
    releasing_ = false;
}

}  // namespace kvirl
