#pragma once

namespace kvirl {

// While it lives, a fatal message from Qt ends the program with one line naming the displays
// Qt was given and a failing status. Qt's platform plugin aborts, core dump and all, when the
// display it is given cannot be reached; that is a user's situation, not a crash. Held only while
// the application object is built, so that later fatal errors keep Qt's own handling.
class StartUpGuard {
  public:
    // The displays are read from the command line the application object is about to be built
    // from, before Qt takes its own options out of it, and from the environment, as Qt reads
    // them: an X display named with -display wins over DISPLAY.
    StartUpGuard(int argc, char* argv[]);
    ~StartUpGuard();
    StartUpGuard(const StartUpGuard&) = delete;
    StartUpGuard& operator=(const StartUpGuard&) = delete;
};

}  // namespace kvirl
