#pragma once

#include <QObject>
#include <chrono>

#include "window/SystemTimerOperations.h"

class QSocketNotifier;

namespace kvirl {

// A timerfd on the monotonic clock, whose schedule the kernel keeps, watched by the event loop.
// Its operations are described in window/SystemTimerOperations.h.
class TimerFd : public QObject {
    Q_OBJECT

  public:
    explicit TimerFd(QObject* parent = nullptr);
    ~TimerFd() override;

    void Arm(std::chrono::nanoseconds first, std::chrono::milliseconds period);
    bool TakeExpirations();
    void Release();

  signals:
    void woken();

  private:
    int fd_ = -1;
    // A child of the timer: a released timer's notifier is deleted later, or with the timer.
    QSocketNotifier* notifier_ = nullptr;
};

static_assert(SystemTimerOperations<TimerFd>);

}  // namespace kvirl
