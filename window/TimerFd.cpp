#include "window/TimerFd.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/FatalError.h"

namespace kvirl {

namespace {

// What the failed call was and what the system said, read at once before errno changes.
[[noreturn]] void Fail(const char* call) {
    throw FatalError(std::string(call) + ": " + std::strerror(errno));
}

timespec Timespec(std::chrono::nanoseconds time) {
    return {.tv_sec = static_cast<time_t>(time.count() / 1'000'000'000),
            .tv_nsec = static_cast<long>(time.count() % 1'000'000'000)};
}

}  // namespace

TimerFd::TimerFd(QObject* parent) : QObject(parent) {}

TimerFd::~TimerFd() {
    Release();
}

// The kernel counts the expirations from the moment it is armed, at whole multiples of the
// interval; arming also clears the expirations not yet read.
void TimerFd::Arm(std::chrono::nanoseconds first, std::chrono::milliseconds period) {
    if (fd_ < 0) {
        // Non-blocking, so that a wake-up whose expirations a new arming has cleared reads
        // nothing instead of waiting for the next one.
        const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0) Fail("timerfd_create");
        fd_ = fd;
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TimerFd::woken);
    }
    // A zero it_value would disarm the timer: the shortest wait is a nanosecond.
    const itimerspec schedule{.it_interval = Timespec(period),
                              .it_value = Timespec(std::max(first, std::chrono::nanoseconds(1)))};
    if (timerfd_settime(fd_, 0, &schedule, nullptr) != 0) Fail("timerfd_settime");
}

bool TimerFd::TakeExpirations() {
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) < 0) {
        // Armed anew since the wake-up was seen (EAGAIN), or the read was interrupted before it
        // took anything (EINTR): nothing is taken, and a count still due wakes the loop again.
        if (errno == EAGAIN || errno == EINTR) return false;
        Fail("read of the timerfd");
    }
    return true;
}

// A release inside a wake-up comes from within the notifier's own signal, so the notifier is
// only switched off here and deleted when control is back in the event loop; the timerfd closes
// at once.
void TimerFd::Release() {
    if (notifier_ != nullptr) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace kvirl
