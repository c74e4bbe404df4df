#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace kvirl::testing {

// The timerfds this process has open, found among its descriptors (Linux only).
inline std::set<int> OpenTimerFds() {
    std::set<int> fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone;  // the iterator's own descriptor is closed by the time it is read
        if (std::filesystem::read_symlink(entry.path(), gone) == "anon_inode:[timerfd]") {
            fds.insert(std::stoi(entry.path().filename()));
        }
    }
    return fds;
}

}  // namespace kvirl::testing
