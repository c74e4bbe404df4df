#include "window/ReleaseTimer.h"

#include "core/FatalError.h"

namespace kvirl {

ReleaseTimer::ReleaseTimer(QObject* parent) : QObject(parent) {
    connect(&system_, &SystemTimer::woken, this, &ReleaseTimer::Fire);
}

// The system's timer is made at the first start, so that a failure to make it is told like any
// other.
void ReleaseTimer::start(std::chrono::nanoseconds delay) {
    try {
        system_.Arm(delay, std::chrono::milliseconds::zero());
    } catch (const FatalError& failure) {
        return Fail(failure.what());
    }
    active_ = true;
}

void ReleaseTimer::Fire() {
    bool due = false;
    try {
        due = system_.TakeExpirations();
    } catch (const FatalError& failure) {
        return Fail(failure.what());
    }
    if (!due) return;
    active_ = false;
    emit timeout();
}

void ReleaseTimer::Fail(const char* what) {
    active_ = false;
    emit failed(QString::fromStdString(what));
}

}  // namespace kvirl
