#include "window/TickTimer.h"

#include <chrono>

#include "core/FatalError.h"

namespace kvirl {

TickTimer::TickTimer(QObject* parent) : QObject(parent) {
    connect(&system_, &SystemTimer::woken, this, &TickTimer::TakeTick);
}

void TickTimer::setInterval(int ms) {
    intervalMs_ = ms;
    if (active_) Arm();
}

// The system's timer is made when the timer first starts, so that a failure to make it comes
// from an operation of the timer, like any other.
void TickTimer::start() {
    Arm();
    active_ = true;
}

void TickTimer::stop() {
    active_ = false;
    system_.Release();
}

void TickTimer::Arm() {
    const std::chrono::milliseconds period(intervalMs_);
    try {
        system_.Arm(period, period);
    } catch (const FatalError&) {
        stop();
        throw;
    }
}

// However many periods have passed since the last wake-up, the program hears of one: the ticks
// it was too late for are dropped, and the next is due on the system's schedule.
void TickTimer::TakeTick() {
    bool due = false;
    try {
        due = system_.TakeExpirations();
    } catch (const FatalError& failure) {
        stop();
        emit failed(QString::fromStdString(failure.what()));
        return;
    }
    if (due) emit timeout();
}

}  // namespace kvirl
