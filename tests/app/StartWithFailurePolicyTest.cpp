// Starting with a failure policy: every failure of what was started reaches the policy once,
// with its message: one failed() says while it starts or later, and one its Start() throws, as
// a timer that cannot be started does. And the policy the soak test and the benchmarks start the
// program's window with (tests/support/ProgramWindow.h), which ends the process at once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "app/StartWithFailurePolicy.h"
#include "core/FatalError.h"
#include "tests/support/ProgramWindow.h"
#include "window/MainWindow.h"

#if defined(Q_OS_LINUX)
#include <csignal>

#include "tests/support/NoFreeDescriptor.h"
#endif

namespace {

// How the started thing's Start() goes.
enum class StartGoes { Well, FailsBySignal, Throws };

// Something started as the program's window is, whose Start() goes as it is told.
class Scripted : public QObject {
    Q_OBJECT

  public:
    explicit Scripted(StartGoes goes) : goes_(goes) {}

    bool Start() {
        switch (goes_) {
            case StartGoes::Well:
                return true;
            case StartGoes::FailsBySignal:
                emit failed("loading the picture of Image5 failed");
                return false;
            case StartGoes::Throws:
                throw kvirl::FatalError("timerfd_create: Too many open files");
        }
        return false;
    }

  signals:
    void failed(const QString& message);

  private:
    StartGoes goes_;
};

TEST(StartWithFailurePolicyTest, EachFailureReachesThePolicyOnce) {
    struct Case {
        StartGoes goes;
        bool started;
        QStringList heard;  // what the policy was given by the end of the start
    };
    const Case cases[] = {
        {StartGoes::Well, true, {}},
        {StartGoes::FailsBySignal, false, {"loading the picture of Image5 failed"}},
        {StartGoes::Throws, false, {"timerfd_create: Too many open files"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.goes));
        Scripted scripted(c.goes);
        QStringList heard;
        const bool started = kvirl::StartWithFailurePolicy(
            scripted, [&heard](const QString& message) { heard << message; });
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(heard, c.heard);
    }
}

// Once started, a failure of the running window reaches the policy too.
TEST(StartWithFailurePolicyTest, AFailureAfterTheStartReachesThePolicy) {
    Scripted scripted(StartGoes::Well);
    QStringList heard;
    ASSERT_TRUE(kvirl::StartWithFailurePolicy(
        scripted, [&heard](const QString& message) { heard << message; }));
    emit scripted.failed("SetPeriodText: refused by the test");
    EXPECT_EQ(heard, QStringList{"SetPeriodText: refused by the test"});
}

#if defined(Q_OS_LINUX)

// A soak test or a benchmark whose window fails does not go on measuring a stopped window: it
// aborts with the failure's message, here Timer1's timerfd refused.
TEST(StartWithFailurePolicyDeathTest, AProgramWindowThatFailsAbortsWithItsMessage) {
#if defined(__SANITIZE_ADDRESS__)
    // UndefinedBehaviorSanitizer opens a pipe to check an object's type, and the test leaves no
    // descriptor for it.
    GTEST_SKIP() << "the sanitizers need the file descriptors this test leaves none of";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A window shown and closed first loads what any window needs once (fonts, style),
            // so that Timer1's descriptor is the only one asked for.
            {
                kvirl::MainWindow first;
                first.show();
                QCoreApplication::processEvents();
            }
            const kvirl::testing::NoFreeDescriptor noFreeDescriptor;
            const kvirl::testing::ProgramWindow program;
        },
        ::testing::KilledBySignal(SIGABRT),
        "(^|\n)kvirl: fatal error: timerfd_create: Too many open files\n");
}

#endif

}  // namespace

#include "StartWithFailurePolicyTest.moc"
