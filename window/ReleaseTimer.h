#pragma once

#include <QObject>
#include <QString>
#include <chrono>

#include "window/SystemTimer.h"

namespace kvirl {

// A single-shot timer that fires once `delay` has passed, to well under a millisecond, never
// before. The repaint pacer lets a held repaint go with it: a QTimer waits in whole
// milliseconds, rounded up, so a repaint held for 16.7 ms would wait 17 and the window would be
// painted at most 1000 / 17, some 58.8 times a second, on a 60 Hz screen instead of 60.
//
// It is the system's own timer (window/SystemTimer.h). A failed system call stops it and is a
// fatal error naming the call, as Timer1's are: thrown by start(), or, for a failure found at
// the wake-up, given by the signal failed().
class ReleaseTimer : public QObject {
    Q_OBJECT

  public:
    explicit ReleaseTimer(QObject* parent = nullptr);

    // Fires once, `delay` from now; a timer already waiting starts again. The system's timer is
    // made at the first start.
    void start(std::chrono::nanoseconds delay);
    bool isActive() const { return active_; }

  signals:
    void timeout();
    void failed(const QString& message);

  private:
    void Fire();
    void Stop();

    // A child, so that the timer's children include the system's timer (and on Linux its
    // notifier).
    SystemTimer system_{this};
    bool active_ = false;
};

}  // namespace kvirl
