// The real program when the system fails its timer, at start or between two ticks: it must end
// with status 1 and one line naming the call, not go on with a picture that no longer turns.
// The failures come from a preloaded library (FailingTimerfd.cpp); the program runs offscreen,
// where no message box waits for a click.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <ostream>
#include <string>

namespace {

struct Case {
    const char* what;
    const char* variable;  // of the preloaded library: which call fails
    const char* value;
    QString errorOutput;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

class TimerfdFailure : public ::testing::TestWithParam<Case> {};

TEST_P(TimerfdFailure, EndsTheProgramWithStatus1AndALineNamingTheCall) {
    const Case& c = GetParam();
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    environment.insert("LD_PRELOAD", KVIRL_FAILING_TIMERFD_PRELOAD);
    environment.insert(c.variable, c.value);
    QProcess kvirl;
    kvirl.setProcessEnvironment(environment);
    kvirl.start(KVIRL_PROGRAM, {});
    if (!kvirl.waitForFinished(15'000)) {
        kvirl.kill();
        kvirl.waitForFinished();
        FAIL() << "the program went on after the failure; it wrote on standard error:\n"
               << kvirl.readAllStandardError().toStdString();
    }
    EXPECT_EQ(kvirl.exitStatus(), QProcess::NormalExit) << "crashed instead of ending cleanly";
    EXPECT_EQ(kvirl.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(kvirl.readAllStandardError()), c.errorOutput);
}

// Timer1 makes its timerfd as the program starts, and reads it at every tick.
INSTANTIATE_TEST_SUITE_P(
    Timer1, TimerfdFailure,
    ::testing::Values(Case{"no_memory_for_the_timerfd_at_start", "KVIRL_FAIL_TIMERFD_CREATE", "1",
                           "kvirl: fatal error: timerfd_create: Cannot allocate memory\n"},
                      Case{"the_fifth_read_of_the_timerfd_fails", "KVIRL_FAIL_TIMERFD_READ_FROM",
                           "5", "kvirl: fatal error: read of the timerfd: Input/output error\n"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
