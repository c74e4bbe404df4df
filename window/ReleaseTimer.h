#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>

#if defined(Q_OS_LINUX)
class QSocketNotifier;
#else
class QTimer;
#endif

namespace kvirl {

// A single-shot timer that fires once `delay` has passed, to well under a millisecond, never
// before. The repaint pacer lets a held repaint go with it: a QTimer waits in whole
// milliseconds, rounded up, so a repaint held for 16.7 ms would wait 17 and the window would be
// painted 56 times a second on a 60 Hz screen instead of 60.
//
// On Linux it is a timerfd on the monotonic clock; elsewhere a precise QTimer, to the
// millisecond. A failed system call stops it and is given by the signal failed(), naming the
// call.
class ReleaseTimer : public QObject {
    Q_OBJECT

  public:
    explicit ReleaseTimer(QObject* parent = nullptr);
    ~ReleaseTimer() override;

    // Fires once, `delay` from now; a timer already waiting starts again.
    void start(std::chrono::nanoseconds delay);
    bool isActive() const { return active_; }

  signals:
    void timeout();
    void failed(const QString& message);

  private:
#if defined(Q_OS_LINUX)
    void Fire();
    void Fail(const char* call);

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
#else
    std::unique_ptr<QTimer> timer_;
#endif
    bool active_ = false;
};

}  // namespace kvirl
