// The real program when the system fails its timer, at start or between two ticks: it must end
// with status 1 and one line naming the call, not go on with a picture that no longer turns.
// The failures come from a preloaded library (FailingTimerfd.cpp); the program runs offscreen,
// where no message box waits for a click.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Outcome {
    int exitCode;
    QProcess::ExitStatus exitStatus;
    QString errorOutput;
};

// Runs the program under the preloaded library, `variable` of which chooses the call to fail.
Outcome RunKvirlWithFailing(const char* variable, const char* value) {
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    environment.insert("LD_PRELOAD", KVIRL_FAILING_TIMERFD_PRELOAD);
    environment.insert(variable, value);
    QProcess kvirl;
    kvirl.setProcessEnvironment(environment);
    kvirl.start(KVIRL_PROGRAM, {});
    if (!kvirl.waitForFinished(15'000)) {
        kvirl.kill();
        kvirl.waitForFinished();
        ADD_FAILURE() << "the program went on after the failure";
    }
    return {kvirl.exitCode(), kvirl.exitStatus(),
            QString::fromLocal8Bit(kvirl.readAllStandardError())};
}

// Timer1 makes its timerfd as the program starts, and reads it at every tick.
TEST(ProgramFailureTest, ATimer1CallThatFailsEndsTheProgramWithStatus1AndALineNamingIt) {
    struct Case {
        const char* what;
        const char* variable;
        const char* value;
        QString errorOutput;
    };
    const Case cases[] = {
        {"no memory for the timerfd at start", "KVIRL_FAIL_TIMERFD_CREATE", "1",
         "kvirl: fatal error: timerfd_create: Cannot allocate memory\n"},
        {"the fifth read of the timerfd fails", "KVIRL_FAIL_TIMERFD_READ_FROM", "5",
         "kvirl: fatal error: read of the timerfd: Input/output error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = RunKvirlWithFailing(c.variable, c.value);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << "crashed instead of ending cleanly";
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errorOutput, c.errorOutput);
    }
}

}  // namespace
