/*
 * Arms the system's timer and turns its wake-up into timeout(), or a failed call into an exception
 * or failed(), in each case after clearing active_.
 */
#include "window/ReleaseTimer.h"

#include "core/FatalError.h"

namespace kvirl {

ReleaseTimer::ReleaseTimer(QObject* parent) : QObject(parent) {
    connect(&system_, &SystemTimer::woken, this, &ReleaseTimer::Fire);
}

void ReleaseTimer::start(std::chrono::nanoseconds delay) {
    try {
        system_.Arm(delay, std::chrono::milliseconds::zero());
    } catch (const FatalError&) {
        Stop();
        throw;
    }
    active_ = true;
}

void ReleaseTimer::Fire() {
    bool due = false;
    try {
        due = system_.TakeExpirations();
    } catch (const FatalError& failure) {
        Stop();
        emit failed(QString::fromStdString(failure.what()));
        return;
    }
    // A wake-up with nothing expired leaves the timer waiting.
    if (!due) return;
    // Cleared before the signal, so that a slot may call start() again and the timer stays active.
    active_ = false;
    emit timeout();
}

// After a failure: nothing more comes of the system's timer.
void ReleaseTimer::Stop() {
    active_ = false;
    system_.Release();
}

}  // namespace kvirl
