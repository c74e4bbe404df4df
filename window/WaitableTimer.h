#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>

namespace kvirl {

// A periodic waitable timer, whose schedule Windows keeps, high resolution where the system
// offers it. Its operations are described in window/SystemTimer.h.
//
// Each due time queues the timer's completion routine on the thread that armed it, the program's
// one thread, and Qt's event loop runs it there when it next waits (its wait is alertable). A
// QWinEventNotifier would watch the handle from a thread-pool wait and post each wake-up back to
// the event loop, registering the wait anew every time: under Wine that hop costs more than a
// millisecond, and at 1 ms the timer lost most of its ticks. Windows and Wine keep at most one
// routine queued for a timer, so a program that was busy hears of one wake-up.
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
    void SetTimer(std::chrono::nanoseconds first);

    // The timer's HANDLE, kept as void* so that this header needs no <windows.h>.
    void* handle_ = nullptr;
    // The number the completion routine is given to find this timer by: a routine queued before
    // the timer was released finds none and does nothing.
    std::uintptr_t id_ = 0;
    // The schedule: when the timer was armed, its first due time from then and its period, and
    // how many due times have been taken.
    std::chrono::steady_clock::time_point armedAt_;
    std::chrono::nanoseconds first_{};
    std::chrono::milliseconds period_{};
    long long taken_ = 0;
};

}  // namespace kvirl
