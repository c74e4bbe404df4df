#include "window/RepaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "core/FatalError.h"

namespace kvirl {

namespace {

// What a screen that reports no refresh rate is paced at.
constexpr double kCommonRefreshHz = 60.0;

}  // namespace

std::chrono::nanoseconds RepaintHoldTime(std::chrono::nanoseconds refreshInterval,
                                         std::chrono::nanoseconds sinceRepaint) {
    return std::max(refreshInterval - sinceRepaint, std::chrono::nanoseconds::zero());
}

RepaintPacer::RepaintPacer(QWidget& window) : paced_{&window, nullptr}, window_(window) {
    connect(&release_, &ReleaseTimer::timeout, this, &RepaintPacer::LetHeldRepaintThrough);
    connect(&release_, &ReleaseTimer::failed, this, &RepaintPacer::failed);
    window.installEventFilter(this);
}

void RepaintPacer::AlsoPace(QWidget& widget) {
    paced_[1] = &widget;
    widget.installEventFilter(this);
    connect(&widget, &QObject::destroyed, this, [this] {
        paced_[1] = nullptr;
        held_[1] = false;
    });
}

// Asked each time, so that the pace follows the window to another screen.
std::chrono::nanoseconds RepaintPacer::RefreshInterval() const {
    const QScreen* screen = window_.screen();
    const double hz = screen != nullptr && screen->refreshRate() >= 1.0 ? screen->refreshRate()
                                                                        : kCommonRefreshHz;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / hz));
}

bool RepaintPacer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::UpdateRequest || releasing_) return false;
    const auto paced = std::find(paced_.begin(), paced_.end(), watched);
    if (paced == paced_.end()) return false;
    bool& held = held_[static_cast<std::size_t>(paced - paced_.begin())];
    if (release_.isActive()) {  // let through with the ones held already
        held = true;
        return true;
    }
    const std::chrono::nanoseconds hold =
        sinceRepaint_.isValid()
            ? RepaintHoldTime(RefreshInterval(),
                              std::chrono::nanoseconds(sinceRepaint_.nsecsElapsed()))
            : std::chrono::nanoseconds::zero();
    if (hold == std::chrono::nanoseconds::zero()) {
        sinceRepaint_.start();
        return false;
    }
    held = true;
    try {
        release_.start(hold);
    } catch (const FatalError& failure) {
        emit failed(QString::fromStdString(failure.what()));
    }
    return true;
}

void RepaintPacer::LetHeldRepaintThrough() {
    sinceRepaint_.start();
    releasing_ = true;
    for (std::size_t i = 0; i < paced_.size(); ++i) {
        if (!held_[i] || paced_[i] == nullptr) continue;
        held_[i] = false;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(paced_[i], &request);
    }
    releasing_ = false;
}

}  // namespace kvirl
