// How the program ends: cleanly with status 0 when its window is closed, and with a failure
// status and a message naming the operation when a control operation fails, also where nobody
// can see the screen and so nobody could dismiss a message box. The exit probe that shows it
// starts as the program starts, refusing what the program refuses.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <tuple>

namespace {

struct ProbeResult {
    int exitCode;
    QProcess::ExitStatus exitStatus;
    QString errorOutput;
};

ProbeResult RunProgram(const QString& program, const QStringList& arguments,
                       const QString& platform) {
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(program, arguments);
    if (!probe.waitForFinished(30'000)) {
        ADD_FAILURE() << "the window did not end";
        probe.kill();
        probe.waitForFinished();
    }
    return {probe.exitCode(), probe.exitStatus(), QString::fromUtf8(probe.readAllStandardError())};
}

ProbeResult RunProbe(const QString& mode, const QString& platform = "offscreen") {
    return RunProgram(KVIRL_EXIT_PROBE, {mode}, platform);
}

// The probe starts as the program starts: what its command line holds beyond its mode is
// refused as the program refuses it, in the same words (Qt's parser's, in Russian).
TEST(ExitTest, TheProbeRefusesWhatTheProgramRefuses) {
    const QStringList refused[] = {{"--frobnicate"}, {"picture.bmp"}};
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(qPrintable(arguments.join(' ')));
        const ProbeResult program = RunProgram(KVIRL_PROGRAM, arguments, "offscreen");
        const ProbeResult probe =
            RunProgram(KVIRL_EXIT_PROBE, QStringList{"close"} + arguments, "offscreen");
        EXPECT_EQ(program.exitCode, 1);
        EXPECT_TRUE(program.errorOutput.startsWith("Kvirl: ")) << qPrintable(program.errorOutput);
        EXPECT_EQ(probe.exitCode, 1);
        EXPECT_EQ(probe.errorOutput, program.errorOutput);
    }
}

TEST(ExitTest, ClosingTheWindowAtTheFastestPeriodEndsCleanly) {
    const ProbeResult result = RunProbe("close");
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errorOutput, "");
}

// The operation that fails, and the headless platform the probe runs on.
class FailedOperation : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(FailedOperation, EndsTheProgramWithAMessageNamingIt) {
    const QString operation = std::get<0>(GetParam());
    const ProbeResult result = RunProbe(operation, std::get<1>(GetParam()));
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
                         ::testing::Combine(::testing::Values("SetDisplayPicture", "SetPeriodText",
                                                              "SetTimerPeriod", "GetSpeedValue"),
                                            ::testing::Values("offscreen", "minimal")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_on_" +
                                    std::get<1>(info.param);
                         });

}  // namespace
