#include "window/WaitableTimer.h"

#include <windows.h>

#include <algorithm>
#include <map>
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

// The timers that are armed, by the number their completion routine is given. Only the program's
// thread arms them and runs the routines, so nothing else touches this.
std::map<std::uintptr_t, WaitableTimer*>& ArmedTimers() {
    static std::map<std::uintptr_t, WaitableTimer*> timers;
    return timers;
}

void CALLBACK OnDue(void* id, DWORD, DWORD) {
    const auto timer = ArmedTimers().find(reinterpret_cast<std::uintptr_t>(id));
    if (timer != ArmedTimers().end()) emit timer->second->woken();
}

}  // namespace

WaitableTimer::WaitableTimer(QObject* parent) : QObject(parent) {}

WaitableTimer::~WaitableTimer() {
    Release();
}

// Windows counts the periods from the moment it is armed. A routine still queued from the
// schedule before comes before the first due time of the new one, and is passed over.
void WaitableTimer::Arm(std::chrono::nanoseconds first, std::chrono::milliseconds period) {
    if (handle_ == nullptr) {
        handle_ = MakeTimer();
        static std::uintptr_t lastId = 0;
        id_ = ++lastId;
        ArmedTimers()[id_] = this;
    }
    armedAt_ = std::chrono::steady_clock::now();
    first_ = first;
    period_ = period;
    taken_ = 0;
    SetTimer(first);
}

void WaitableTimer::SetTimer(std::chrono::nanoseconds first) {
    // A negative due time is relative, in 100 ns units; the shortest wait is one of them.
    const LARGE_INTEGER due{.QuadPart = -std::max<LONGLONG>(first.count() / 100, 1)};
    if (!SetWaitableTimer(handle_, &due, static_cast<LONG>(period_.count()), OnDue,
                          reinterpret_cast<void*>(id_), FALSE))
        Fail("SetWaitableTimer");
}

// A timer that has missed several due times may run through them one after another (Wine's
// does, at once): a late program's timer is set again for the next due time of its schedule, so
// that it gets one wake-up and no burst. A wake-up with no due time since the last one taken
// (from before the timer was armed anew, or from a due time already counted) is nothing due.
bool WaitableTimer::TakeExpirations() {
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    const std::chrono::nanoseconds sinceFirst = now - armedAt_ - first_;
    if (sinceFirst.count() < 0) return false;
    const long long due = period_.count() == 0 ? 1 : sinceFirst / period_ + 1;
    if (due <= taken_) return false;
    if (due > taken_ + 1 && period_.count() != 0) SetTimer(armedAt_ + first_ + due * period_ - now);
    taken_ = due;
    return true;
}

// A release inside a wake-up comes from within the completion routine, which touches nothing of
// the timer once its signal has returned.
void WaitableTimer::Release() {
    if (handle_ == nullptr) return;
    ArmedTimers().erase(id_);
    CloseHandle(handle_);
    handle_ = nullptr;
}

}  // namespace kvirl
