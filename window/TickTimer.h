#pragma once

#include <QObject>
#include <QString>

#include "window/SystemTimer.h"

namespace kvirl {

// Timer1: a periodic timer that keeps to its schedule. The n-th tick after start() or after a
// new period is due at that moment + n × period, whatever the ticks' handlers cost. When the
// program is late by more than a period (a busy machine, a program held in a debugger), the
// ticks missed are dropped: one tick per wake-up, never a burst, and the schedule goes on from
// the next due time.
//
// This holds on Linux and on Windows alike, because the system keeps the schedule: a timerfd on
// the monotonic clock on Linux, a periodic waitable timer on Windows (window/SystemTimer.h). A
// QTimer would not: it waits in whole milliseconds rounded up and re-arms from "now" once it is
// late, so at 1 ms its lateness adds up and ticks are lost, the more the busier the machine: the
// floor program's precise QTimer under Xvfb (docs/performance.md#timer1-keeps-time) and Kvirl's
// window on one under Wine (docs/performance.md#timer1-under-wine).
//
// A failed system call is a fatal error naming the call: thrown by the operation that made it,
// or, for the taking of the ticks between two events, given by the signal failed().
class TickTimer : public QObject {
    Q_OBJECT

  public:
    explicit TickTimer(QObject* parent = nullptr);

    // The period in milliseconds, 1 or more. A running timer restarts its count with the new
    // period and stays active.
    void setInterval(int ms);
    int interval() const { return intervalMs_; }
    // Starts the count afresh, whether the timer was running or not.
    void start();
    // Lets go of the system's timer; no system call of it can fail.
    void stop();
    bool isActive() const { return active_; }

  signals:
    void timeout();
    // The ticks could not be taken; the timer has stopped.
    void failed(const QString& message);

  private:
    void Arm();
    void TakeTick();

    // A child, so that the timer's children include the system's timer (and on Linux its
    // notifier).
    SystemTimer system_{this};
    int intervalMs_ = 0;
    bool active_ = false;
};

}  // namespace kvirl
