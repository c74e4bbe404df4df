// The pacer's release timer, checked by the schedule it leaves in the kernel: armed once, to the
// nanosecond of the delay asked for, never to a whole millisecond; and by how a failure of the
// kernel's reaches its caller: thrown by start(), as Timer1's start throws, or given by failed()
// at a wake-up, the timer stopped and its timerfd let go of either way; and the repaint pacer
// gives both by its own failed().

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/OpenTimerFds.h"
#include "window/ReleaseTimer.h"

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/FatalError.h"
#include "tests/support/NoFreeDescriptor.h"
#include "window/RepaintPacer.h"
#include "window/TickTimer.h"

namespace kvirl::testing {
namespace {

using namespace std::chrono_literals;

std::chrono::nanoseconds Ns(const timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

TEST(ReleaseTimerTest, ArmsOnceForTheDelayToTheNanosecondAndFiresOnce) {
    ReleaseTimer timer;
    const QSignalSpy timeouts(&timer, &ReleaseTimer::timeout);
    const std::set<int> before = OpenTimerFds();
    EXPECT_FALSE(timer.isActive());

    // A 60 Hz refresh interval less a little: a millisecond timer would make it 17 ms. The
    // schedule is read some time after the start, which a loaded machine may make long: what is
    // left must lie between the delay less the time that has passed and the delay itself.
    const std::chrono::nanoseconds delay = 16'666'666ns - 300'000ns;
    const auto startedAt = std::chrono::steady_clock::now();
    timer.start(delay);
    EXPECT_TRUE(timer.isActive());
    int fd = -1;
    for (const int open : OpenTimerFds()) {
        if (!before.contains(open)) fd = open;
    }
    ASSERT_GE(fd, 0) << "the timer made no timerfd";
    itimerspec schedule{};
    ASSERT_EQ(timerfd_gettime(fd, &schedule), 0);
    const auto passed = std::chrono::steady_clock::now() - startedAt;
    EXPECT_EQ(Ns(schedule.it_interval), 0ns) << "not a single shot";
    EXPECT_LE(Ns(schedule.it_value), delay);
    if (passed < delay) {
        EXPECT_GE(Ns(schedule.it_value), delay - passed);
    }

    EXPECT_TRUE(QTest::qWaitFor([&] { return timeouts.count() > 0; }, 5'000));
    EXPECT_FALSE(timer.isActive());
    QTest::qWait(50);
    EXPECT_EQ(timeouts.count(), 1);

    // A start while waiting starts the wait again; a delay of nothing fires at once.
    timer.start(10s);
    timer.start(0ns);
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeouts.count() == 2; }, 1'000));
    QTest::qWait(20);
    EXPECT_EQ(timeouts.count(), 2);
}

// Runs `start` with no descriptor left, so that a timerfd cannot be made; what it threw.
std::string ThrownWithNoDescriptorLeft(const std::function<void()>& start) {
    const kvirl::testing::NoFreeDescriptor noFreeDescriptor;
    try {
        start();
    } catch (const FatalError& failure) {
        return failure.what();
    }
    return "";
}

// UndefinedBehaviorSanitizer opens a pipe to check an object's type, and these tests leave no
// descriptor for it: its report would take the place of the failure they look for.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WHERE_NO_DESCRIPTOR_IS_LEFT_FOR_THE_SANITIZERS() \
    GTEST_SKIP() << "the sanitizers need the file descriptors this test leaves none of"
#else
#define SKIP_WHERE_NO_DESCRIPTOR_IS_LEFT_FOR_THE_SANITIZERS() (void)0
#endif

// A timerfd the kernel refuses: start() throws the failure, naming the call, the release timer's
// as Timer1's, and the timer is not running; failed() is for a failure found at a wake-up, which
// has no caller to throw to.
TEST(ReleaseTimerTest, AStartTheSystemRefusesThrowsNamingTheCall) {
    SKIP_WHERE_NO_DESCRIPTOR_IS_LEFT_FOR_THE_SANITIZERS();
    const std::string refused = "timerfd_create: Too many open files";
    ReleaseTimer release;
    const QSignalSpy releaseFailures(&release, &ReleaseTimer::failed);
    EXPECT_EQ(ThrownWithNoDescriptorLeft([&] { release.start(1ms); }), refused);
    EXPECT_FALSE(release.isActive());

    TickTimer timer1;
    const QSignalSpy timer1Failures(&timer1, &TickTimer::failed);
    timer1.setInterval(1);
    EXPECT_EQ(ThrownWithNoDescriptorLeft([&] { timer1.start(); }), refused);
    EXPECT_FALSE(timer1.isActive());

    QTest::qWait(20);
    EXPECT_EQ(releaseFailures.count(), 0);
    EXPECT_EQ(timer1Failures.count(), 0);
}

// The timerfd opened since `before`; -1 when none was.
int NewTimerFd(const std::set<int>& before) {
    int fd = -1;
    for (const int open : OpenTimerFds()) {
        if (!before.contains(open)) fd = open;
    }
    return fd;
}

// Puts a directory in the place of the descriptor `fd`: always ready, unreadable, and refused
// as a timer by the kernel. Whether it could.
bool PutADirectoryInPlaceOf(int fd) {
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return false;
    const bool put = ::dup2(directory, fd) == fd;
    ::close(directory);
    return put;
}

// A read of the timerfd that fails at a wake-up, here because a directory has taken the
// timerfd's descriptor (always ready, and unreadable): the timer stops and says so by failed(),
// naming the read.
TEST(ReleaseTimerTest, AFailureAtTheWakeUpIsGivenByFailed) {
    ReleaseTimer timer;
    QStringList failures;
    QObject::connect(&timer, &ReleaseTimer::failed,
                     [&](const QString& message) { failures.append(message); });
    const QSignalSpy timeouts(&timer, &ReleaseTimer::timeout);
    const std::set<int> before = OpenTimerFds();
    timer.start(10s);
    const int fd = NewTimerFd(before);
    ASSERT_GE(fd, 0) << "the timer made no timerfd";
    ASSERT_TRUE(PutADirectoryInPlaceOf(fd));

    EXPECT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5'000));
    EXPECT_EQ(failures, QStringList{"read of the timerfd: Is a directory"});
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timeouts.count(), 0);

    // Stopped: the descriptor is let go of, and nothing more comes of it, though what took its
    // place is readable still.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the failed timer kept its descriptor";
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(failures.size(), 1);
}

// A waiting timer started again when the kernel refuses the new schedule, here because a
// directory has taken the timerfd's descriptor: start() throws the refusal, naming the call, and
// the timer stops, its descriptor let go of, though it was waiting before.
TEST(ReleaseTimerTest, ARestartTheSystemRefusesThrowsAndStopsTheTimer) {
    ReleaseTimer timer;
    const QSignalSpy timeouts(&timer, &ReleaseTimer::timeout);
    const std::set<int> before = OpenTimerFds();
    timer.start(10s);
    ASSERT_TRUE(timer.isActive());
    const int fd = NewTimerFd(before);
    ASSERT_GE(fd, 0) << "the timer made no timerfd";
    ASSERT_TRUE(PutADirectoryInPlaceOf(fd));

    std::string thrown;
    try {
        timer.start(1ms);
    } catch (const FatalError& failure) {
        thrown = failure.what();
    }
    EXPECT_EQ(thrown, "timerfd_settime: Invalid argument");
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the stopped timer kept its descriptor";
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(timeouts.count(), 0);
}

// Asks `window` for repaints, one after the other as a busy program would, until `held` says
// the pacer holds one on its release timer; the first always goes through. Whether one was held.
bool AskForRepaintsUntilOneIsHeld(QWidget& window, const std::function<bool()>& held) {
    for (int i = 0; i < 1'000; ++i) {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        if (held()) return true;
    }
    return false;
}

// The repaint pacer's release timer refused at its start, with no descriptor left for its
// timerfd: the pacer gives the failure by failed(), once, and throws nothing at the repaint.
TEST(ReleaseTimerTest, TheRepaintPacerGivesAFailureToStartItsReleaseTimerByFailed) {
    SKIP_WHERE_NO_DESCRIPTOR_IS_LEFT_FOR_THE_SANITIZERS();
    QWidget window;
    RepaintPacer pacer(window);
    QStringList paced;
    QObject::connect(&pacer, &RepaintPacer::failed,
                     [&](const QString& message) { paced.append(message); });
    EXPECT_EQ(ThrownWithNoDescriptorLeft(
                  [&] { AskForRepaintsUntilOneIsHeld(window, [&] { return !paced.isEmpty(); }); }),
              "");
    EXPECT_EQ(paced, QStringList{"timerfd_create: Too many open files"});
}

// The repaint pacer's release timer failing at its wake-up, a directory in its timerfd's place:
// the pacer gives the failure by failed().
TEST(ReleaseTimerTest, TheRepaintPacerGivesAFailureAtItsReleaseTimersWakeUpByFailed) {
    QWidget window;
    RepaintPacer pacer(window);
    QStringList paced;
    QObject::connect(&pacer, &RepaintPacer::failed,
                     [&](const QString& message) { paced.append(message); });
    const std::set<int> before = OpenTimerFds();
    int fd = -1;
    ASSERT_TRUE(AskForRepaintsUntilOneIsHeld(window, [&] {
        fd = NewTimerFd(before);
        return fd >= 0;
    })) << "no repaint was held";
    ASSERT_TRUE(PutADirectoryInPlaceOf(fd));

    EXPECT_TRUE(QTest::qWaitFor([&] { return !paced.isEmpty(); }, 5'000));
    EXPECT_EQ(paced, QStringList{"read of the timerfd: Is a directory"});
}

}  // namespace
}  // namespace kvirl::testing

#endif
