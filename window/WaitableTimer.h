#pragma once

#include <QObject>
#include <chrono>

class QWinEventNotifier;

namespace kvirl {

// A periodic, auto-reset waitable timer, whose schedule Windows keeps, high resolution where the
// system offers it, watched by the event loop. Its operations are described in
// window/SystemTimer.h.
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
    // A child of the timer: a released timer's notifier is deleted later, or with the timer.
    QWinEventNotifier* notifier_ = nullptr;
    // The schedule: when the timer was armed, its first due time from then and its period, and
    // how many due times have been taken.
    std::chrono::steady_clock::time_point armedAt_;
    std::chrono::nanoseconds first_{};
    std::chrono::milliseconds period_{};
    long long taken_ = 0;
};

}  // namespace kvirl
