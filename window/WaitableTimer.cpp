#include "window/WaitableTimer.h"

#include <windows.h>

#include <QWinEventNotifier>
#include <algorithm>
#include <string>

#include "core/FatalError.h"

// Windows 10 1803 and later; MinGW-w64 10's headers do not define it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace kvirl {

namespace {

// What the failed call was and what the system said, read at once before the error changes.
[[noreturn]] void Fail(const char* call) {
    const int error = static_cast<int>(GetLastError());
    throw FatalError(std::string(call) + ": " + qt_error_string(error).toStdString());
}

// An auto-reset (synchronisation) timer: a wait that sees it signalled also resets it, so that
// each wake-up stands for all the expirations before it.
HANDLE MakeTimer() {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    // A Windows older than 1803 refuses the flag; its plain timer keeps the period too, to the
    // system's timer resolution.
    if (timer == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (timer == nullptr) Fail("CreateWaitableTimerExW");
    return timer;
}

}  // namespace

WaitableTimer::WaitableTimer(QObject* parent) : QObject(parent) {}

WaitableTimer::~WaitableTimer() {
    Release();
}

// Windows counts the periods from the moment it is armed; arming also resets a timer that was
// signalled and not yet waited on. The notifier is switched off around it, which also makes it
// ignore a wake-up it had seen before and not yet delivered.
void WaitableTimer::Arm(std::chrono::nanoseconds first, std::chrono::milliseconds period) {
    if (handle_ == nullptr) {
        handle_ = MakeTimer();
        notifier_ = new QWinEventNotifier(handle_, this);
        connect(notifier_, &QWinEventNotifier::activated, this, &WaitableTimer::woken);
    }
    armedAt_ = std::chrono::steady_clock::now();
    first_ = first;
    period_ = period;
    taken_ = 0;
    SetTimer(first);
}

void WaitableTimer::SetTimer(std::chrono::nanoseconds first) {
    notifier_->setEnabled(false);
    // Windows resets a signalled timer that is set again; Wine does not, so a due time that
    // passed while nobody waited is taken here.
    if (WaitForSingleObject(handle_, 0) == WAIT_FAILED) Fail("WaitForSingleObject");
    // A negative due time is relative, in 100 ns units; the shortest wait is one of them.
    const LARGE_INTEGER due{.QuadPart = -std::max<LONGLONG>(first.count() / 100, 1)};
    if (!SetWaitableTimer(handle_, &due, static_cast<LONG>(period_.count()), nullptr, nullptr,
                          FALSE))
        Fail("SetWaitableTimer");
    notifier_->setEnabled(true);
}

// The notifier's wait has reset the timer already. Expirations since then, while the program
// was busy with this one, would give a second wake-up at once: they are taken here. A timer
// that has missed several due times may also run through them one after another (Wine's does,
// at once, each signalling anew): a late program's timer is set again for the next due time of
// its schedule, so that it gets one wake-up and no burst. A wake-up from before the timer was
// armed anew comes before the first due time of the schedule, which was taken just before the
// arming: nothing is due yet.
bool WaitableTimer::TakeExpirations() {
    if (WaitForSingleObject(handle_, 0) == WAIT_FAILED) Fail("WaitForSingleObject");
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    const std::chrono::nanoseconds sinceFirst = now - armedAt_ - first_;
    if (sinceFirst.count() < 0) return false;
    if (period_.count() == 0) return true;
    const long long due = sinceFirst / period_ + 1;
    if (due > taken_ + 1) SetTimer(armedAt_ + first_ + due * period_ - now);
    taken_ = due;
    return true;
}

// As on Linux: a release inside a wake-up comes from within the notifier's own signal, so the
// notifier is switched off here, which waits for its wait to end, and deleted later.
void WaitableTimer::Release() {
    if (notifier_ != nullptr) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
}

}  // namespace kvirl
