#include "window/TickTimer.h"

#if defined(Q_OS_LINUX)
#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/FatalError.h"
#else
#include <QTimer>
#endif

namespace kvirl {

#if defined(Q_OS_LINUX)

namespace {

// What the failed call was and what the system said, read at once before errno changes.
std::string Failure(const char* call) {
    return std::string(call) + ": " + std::strerror(errno);
}

timespec Milliseconds(int ms) {
    return {.tv_sec = ms / 1000, .tv_nsec = static_cast<long>(ms % 1000) * 1'000'000};
}

}  // namespace

TickTimer::TickTimer(QObject* parent) : QObject(parent) {}

TickTimer::~TickTimer() {
    Release();
}

void TickTimer::setInterval(int ms) {
    intervalMs_ = ms;
    if (active_) Arm();
}

// The timerfd is made when the timer first starts, so that a failure to make it comes from an
// operation of the timer, like any other.
void TickTimer::start() {
    if (fd_ < 0) {
        // Non-blocking, so that a wake-up whose expirations a new period has cleared reads
        // nothing instead of waiting for the next one.
        const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0) throw FatalError(Failure("timerfd_create"));
        fd_ = fd;
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TickTimer::TakeExpirations);
    }
    Arm();
    active_ = true;
}

void TickTimer::stop() {
    active_ = false;
    Release();
}

// The kernel counts the expirations from the moment it is armed, at whole multiples of the
// interval; arming also clears the expirations not yet read.
void TickTimer::Arm() {
    const timespec every = Milliseconds(intervalMs_);
    const itimerspec schedule{.it_interval = every, .it_value = every};
    if (timerfd_settime(fd_, 0, &schedule, nullptr) != 0) {
        const std::string failure = Failure("timerfd_settime");
        stop();
        throw FatalError(failure);
    }
}

void TickTimer::TakeExpirations() {
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) < 0) {
        // Armed anew since the wake-up was seen: nothing is due yet.
        if (errno == EAGAIN || errno == EINTR) return;
        const std::string failure = Failure("read of the timerfd");
        stop();
        emit failed(QString::fromStdString(failure));
        return;
    }
    // However many expirations have passed since the last wake-up, the program hears of one:
    // the ticks it was too late for are dropped, and the next is due on the kernel's schedule.
    emit timeout();
}

// A stop inside a tick comes from within the notifier's own signal, so the notifier is only
// switched off here and deleted when control is back in the event loop; the timerfd closes at
// once.
void TickTimer::Release() {
    if (notifier_ != nullptr) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

#else

TickTimer::TickTimer(QObject* parent) : QObject(parent), timer_(std::make_unique<QTimer>()) {
    // The default coarse timer may stray by 5 %, which at 1 ms periods loses ticks.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_.get(), &QTimer::timeout, this, &TickTimer::timeout);
}

TickTimer::~TickTimer() = default;

void TickTimer::setInterval(int ms) {
    intervalMs_ = ms;
    timer_->setInterval(ms);
}

void TickTimer::start() {
    timer_->start();
    active_ = true;
}

void TickTimer::stop() {
    timer_->stop();
    active_ = false;
}

#endif

}  // namespace kvirl
