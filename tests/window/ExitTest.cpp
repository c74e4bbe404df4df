// How the program ends: cleanly with status 0 when its window is closed, and with a failure
// status and a message naming the operation when a control operation fails.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ProbeResult {
    int exitCode;
    QProcess::ExitStatus exitStatus;
    QString errorOutput;
};

ProbeResult RunProbe(const QString& mode) {
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(KVIRL_EXIT_PROBE, {mode});
    EXPECT_TRUE(probe.waitForFinished(30'000)) << "the window did not end";
    return {probe.exitCode(), probe.exitStatus(), QString::fromUtf8(probe.readAllStandardError())};
}

TEST(ExitTest, ClosingTheWindowAtTheFastestPeriodEndsCleanly) {
    const ProbeResult result = RunProbe("close");
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errorOutput, "");
}

class FailedOperation : public ::testing::TestWithParam<const char*> {};

TEST_P(FailedOperation, EndsTheProgramWithAMessageNamingIt) {
    const QString operation = GetParam();
    const ProbeResult result = RunProbe(operation);
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit) << "crashed instead of ending cleanly";
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errorOutput, "kvirl: fatal error: " + operation + ": refused by the test\n");
}

// A system call of Timer1 that fails is a failed control operation like the others.
TEST(ExitTest, ATimerWithoutItsTimerfdEndsTheProgramWithAMessageNamingTheCall) {
#if defined(__SANITIZE_ADDRESS__)
    // UndefinedBehaviorSanitizer opens a pipe to check an object's type, and the probe leaves
    // no descriptor for it: its report would take the place of the program's.
    GTEST_SKIP() << "the sanitizers need the file descriptors this test leaves none of";
#endif
    const ProbeResult result = RunProbe("timerfd_create");
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit) << "crashed instead of ending cleanly";
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errorOutput, "kvirl: fatal error: timerfd_create: Too many open files\n");
}

INSTANTIATE_TEST_SUITE_P(Operations, FailedOperation,
                         ::testing::Values("SetDisplayPicture", "SetPeriodText", "SetTimerPeriod",
                                           "GetSpeedValue"));

}  // namespace
