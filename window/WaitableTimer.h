#pragma once

#include <QObject>
#include <chrono>
#include <string>
#include <vector>

namespace kvirl {

// A periodic waitable timer, whose schedule Windows keeps, high resolution where the system
// offers it. Its operations are described in window/SystemTimer.h.
//
// The timer is auto-reset: signalled at a due time, it stays so until a wait takes the signal,
// however many due times pass meanwhile, so a program that was busy hears of one wake-up. The
// event loop's thread waits on the armed timers' handles itself, as Qt 5's event loop waited on
// those of its QWinEventNotifiers (window/WaitableTimer.cpp says why), and a timer's woken() is
// emitted from within that wait, or from a look at the timers: whenever the loop wakes, and every
// millisecond while Windows runs a loop of its own (a window moved or sized, a system menu open).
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
    static std::vector<WaitableTimer*>& Armed();
    static void WatchTheEventLoop();
    static bool TellSignalledTimer(unsigned long timeoutMs);

    // The timer's HANDLE, kept as void* so that this header needs no <windows.h>.
    void* handle_ = nullptr;
    // Whether the timer may be signalled with no wait having taken the signal yet, and whether it
    // is signalled again after each period.
    bool mayBeSignalled_ = false;
    bool periodic_ = false;
    // A failed wait, which the next TakeExpirations() throws.
    std::string failure_;
};

}  // namespace kvirl
