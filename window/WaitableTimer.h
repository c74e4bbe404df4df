#pragma once

#include <QObject>
#include <chrono>
#include <string>

#include "window/SystemTimerOperations.h"

namespace kvirl {

// A periodic waitable timer, whose schedule Windows keeps, high resolution where the system
// offers it. Its operations are described in window/SystemTimerOperations.h.
//
// The timer is auto-reset: signalled at a due time, it stays so until a wait takes the signal,
// however many due times pass meanwhile, so a program that was busy hears of one wake-up. The
// event loop's thread waits on the armed timers' handles itself, as Qt 5's event loop waited on
// those of its QWinEventNotifiers (window/WaitableTimer.cpp says why), and a timer's woken() is
// emitted from within that wait, or from a look at the timers: whenever the loop wakes, and every
// millisecond while Windows runs a loop of its own (a window moved or sized, a system menu open),
// on a multimedia timer of the program's own.
//
// The timers share that wait, with no lock, so a timer belongs to the application's thread,
// whose event loop the program runs: made or armed on another thread, or released or destroyed
// there while it holds a system timer, it ends the program with a fatal error naming the
// operation.
class WaitableTimer : public QObject {
    Q_OBJECT

  public:
    explicit WaitableTimer(QObject* parent = nullptr);
    ~WaitableTimer() override;

    void Arm(std::chrono::nanoseconds first, std::chrono::milliseconds period);
    bool TakeExpirations();
    void Release();

  signals:
    void woken();

  private:
    // What all the waitable timers of the process share (window/WaitableTimer.cpp).
    struct Shared;
    static Shared& TheShared();
    static void WatchTheEventLoop();
    static bool TellSignalledTimer(unsigned long timeoutMs);
    static void FailArmedTimers(const std::string& failure);

    // The timer's HANDLE, kept as void* so that this header needs no <windows.h>.
    void* handle_ = nullptr;
    // Whether the timer may be signalled with no wait having taken the signal yet, and whether it
    // is signalled again after each period.
    bool mayBeSignalled_ = false;
    bool periodic_ = false;
    // A failed wait, which the next TakeExpirations() throws.
    std::string failure_;
};

static_assert(SystemTimerOperations<WaitableTimer>);

}  // namespace kvirl
