#pragma once

#include <QObject>
#include <QString>

#include "window/SystemTimer.h"

namespace kvirl {

// Timer1: a periodic timer that keeps to its schedule. The n-th tick after start() or after a
// new period is due at that moment + n × period, whatever the ticks' handlers cost. When the
// program is late by more than a period (a busy machine, a suspend), the ticks missed are
// dropped: one tick per wake-up, never a burst, and the schedule goes on from the next due time.
//
// This holds on Linux and on Windows alike, because the system keeps the schedule: a timerfd on
// the monotonic clock on Linux, a periodic waitable timer on Windows (window/SystemTimer.h). A
// QTimer would not: it waits in whole milliseconds rounded up and re-arms from "now" once it is
// late, so at 1 ms its lateness adds up: the floor program's precise QTimer gave 769 to 888 ticks
// a second under Xvfb (11 to 23 % lost, more as the machine is busier; docs/performance.md), and
// Kvirl's window on a precise QTimer 825 to 863 under Wine.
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
    // Cannot fail: the timer lets go of the system's timer.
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
