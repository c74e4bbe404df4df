#pragma once

namespace kvirl {

// While it lives, a fatal message from Qt ends the program with one line naming the display and
// a failing status. Qt's platform plugin aborts, core dump and all, when the display it is given
// cannot be reached; that is a user's situation, not a crash. Held only while the application
// object is built, so that later fatal errors keep Qt's own handling.
class StartUpGuard {
  public:
    StartUpGuard();
    ~StartUpGuard();
    StartUpGuard(const StartUpGuard&) = delete;
    StartUpGuard& operator=(const StartUpGuard&) = delete;
};

}  // namespace kvirl
