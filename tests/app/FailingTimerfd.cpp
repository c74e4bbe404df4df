// A library preloaded into the real program (LD_PRELOAD) that makes its timers' system calls fail
// as a starved or broken system would, so that the tests see how the program ends then:
//
//   KVIRL_FAIL_TIMERFD_CREATE=N     the Nth call of timerfd_create fails with ENOMEM;
//   KVIRL_FAIL_TIMERFD_READ_FROM=N  the reads of the first timerfd made fail with EIO from its
//                                   Nth read on (Timer1 makes the first, at start).
//
// Every other call goes on to the C library untouched.

#include <dlfcn.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The number in the environment variable `name`; 0, which counts no call, when it is not set.
long Chosen(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtol(value, nullptr, 10) : 0;
}

std::atomic<long> gTimerfdsAsked{0};
// The first timerfd's descriptor while it is open; -1 before it is made and once it is closed,
// so that a later descriptor of the same number is read as usual.
std::atomic<int> gFirstTimerfd{-1};
std::atomic<bool> gFirstTimerfdMade{false};
std::atomic<long> gFirstTimerfdReads{0};

bool ReadFails(int fd) {
    if (fd < 0 || fd != gFirstTimerfd.load()) return false;
    const long from = Chosen("KVIRL_FAIL_TIMERFD_READ_FROM");
    return ++gFirstTimerfdReads >= from && from > 0;
}

}  // namespace

extern "C" {

int timerfd_create(int clockid, int flags) {
    static const auto real = Next<int (*)(int, int)>("timerfd_create");
    if (++gTimerfdsAsked == Chosen("KVIRL_FAIL_TIMERFD_CREATE")) {
        errno = ENOMEM;
        return -1;
    }
    const int fd = real(clockid, flags);
    if (fd >= 0 && !gFirstTimerfdMade.exchange(true)) gFirstTimerfd = fd;
    return fd;
}

ssize_t read(int fd, void* buffer, size_t count) {
    static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
    if (ReadFails(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, count);
}

int close(int fd) {
    static const auto real = Next<int (*)(int)>("close");
    int open = fd;
    gFirstTimerfd.compare_exchange_strong(open, -1);
    return real(fd);
}

}  // extern "C"
