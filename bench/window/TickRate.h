#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QtGlobal>

namespace kvirl::bench {

// Counts a running timer's ticks, in the process, from Restart() on, and gives their rate
// between the first and the last of them, so that a fraction of a period at either end of the
// count does not count.
class TickRate : public QObject {
  public:
    template <typename Timer>
    explicit TickRate(Timer& timer) {
        connect(&timer, &Timer::timeout, this, [this] {
            lastNs_ = clock_.nsecsElapsed();
            if (ticks_++ == 0) firstNs_ = lastNs_;
        });
        clock_.start();
    }

    void Restart() {
        ticks_ = 0;
        clock_.start();
    }

    long Ticks() const { return ticks_; }
    qint64 ElapsedNs() const { return clock_.nsecsElapsed(); }

    double PerSecond() const {
        if (ticks_ < 2) return 0;
        return static_cast<double>(ticks_ - 1) * 1e9 / static_cast<double>(lastNs_ - firstNs_);
    }

  private:
    QElapsedTimer clock_;
    long ticks_ = 0;
    qint64 firstNs_ = 0;
    qint64 lastNs_ = 0;
};

}  // namespace kvirl::bench
