#include "window/ReleaseTimer.h"

#if defined(Q_OS_LINUX)
#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#else
#include <QTimer>
#endif

namespace kvirl {

#if defined(Q_OS_LINUX)

ReleaseTimer::ReleaseTimer(QObject* parent) : QObject(parent) {}

ReleaseTimer::~ReleaseTimer() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

// The timerfd is made at the first start, so that a failure to make it is told like any other.
void ReleaseTimer::start(std::chrono::nanoseconds delay) {
    if (fd_ < 0) {
        const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0) return Fail("timerfd_create");
        fd_ = fd;
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &ReleaseTimer::Fire);
    }
    // A zero it_value would disarm the timer: the shortest wait is a nanosecond.
    const std::chrono::nanoseconds wait = std::max(delay, std::chrono::nanoseconds(1));
    const itimerspec once{.it_interval = {},
                          .it_value = {.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000),
                                       .tv_nsec = static_cast<long>(wait.count() % 1'000'000'000)}};
    if (timerfd_settime(fd_, 0, &once, nullptr) != 0) return Fail("timerfd_settime");
    active_ = true;
}

void ReleaseTimer::Fire() {
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) < 0) {
        // Armed anew since the wake-up was seen: it is not due yet.
        if (errno == EAGAIN || errno == EINTR) return;
        return Fail("read of the timerfd");
    }
    active_ = false;
    emit timeout();
}

void ReleaseTimer::Fail(const char* call) {
    const QString message = QString::fromLatin1(call) + QStringLiteral(": ") +
                            QString::fromLocal8Bit(std::strerror(errno));
    active_ = false;
    emit failed(message);
}

#else

ReleaseTimer::ReleaseTimer(QObject* parent) : QObject(parent), timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_.get(), &QTimer::timeout, this, [this] {
        active_ = false;
        emit timeout();
    });
}

ReleaseTimer::~ReleaseTimer() = default;

void ReleaseTimer::start(std::chrono::nanoseconds delay) {
    timer_->start(std::chrono::ceil<std::chrono::milliseconds>(delay));
    active_ = true;
}

#endif

}  // namespace kvirl
