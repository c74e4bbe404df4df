#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace kvirl::testing {

// Lowers the limit on open files to the descriptors open now, so that the next one asked for
// fails with EMFILE, as Timer1's timerfd then does; gives the old limit back when it ends. Linux
// only.
class NoFreeDescriptor {
  public:
    NoFreeDescriptor() {
        if (getrlimit(RLIMIT_NOFILE, &saved_) != 0) Die("getrlimit");
        // The lowest free descriptor is the next one the process would get.
        std::FILE* probe = std::fopen("/dev/null", "r");
        if (probe == nullptr) Die("fopen");
        const int lowestFree = fileno(probe);
        std::fclose(probe);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        if (setrlimit(RLIMIT_NOFILE, &lowered) != 0) Die("setrlimit");
    }
    ~NoFreeDescriptor() { setrlimit(RLIMIT_NOFILE, &saved_); }
    NoFreeDescriptor(const NoFreeDescriptor&) = delete;
    NoFreeDescriptor& operator=(const NoFreeDescriptor&) = delete;

  private:
    [[noreturn]] static void Die(const char* call) {
        std::perror(call);
        std::exit(3);
    }

    rlimit saved_{};
};

}  // namespace kvirl::testing
