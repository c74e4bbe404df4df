// The pacer's release timer, checked by the schedule it leaves in the kernel: armed once, to the
// nanosecond of the delay asked for, never to a whole millisecond; and by how a failure of the
// kernel's reaches its caller: thrown by start(), as Timer1's start throws, or given by failed()
// at a wake-up.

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

#include <QStringList>
#include <functional>

#include "core/FatalError.h"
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
    rlimit saved{};
    if (getrlimit(RLIMIT_NOFILE, &saved) != 0) return "getrlimit failed";
    // The descriptor the process would get next is the lowest free one.
    const int lowestFree = ::dup(0);
    if (lowestFree < 0) return "dup failed";
    ::close(lowestFree);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    if (setrlimit(RLIMIT_NOFILE, &lowered) != 0) return "setrlimit failed";
    std::string thrown;
    try {
        start();
    } catch (const FatalError& failure) {
        thrown = failure.what();
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    return thrown;
}

// A timerfd the kernel refuses: start() throws the failure, naming the call, the release timer's
// as Timer1's, and the timer is not running; failed() is for a failure found at a wake-up, which
// has no caller to throw to.
TEST(ReleaseTimerTest, AStartTheSystemRefusesThrowsNamingTheCall) {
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
    int fd = -1;
    for (const int open : OpenTimerFds()) {
        if (!before.contains(open)) fd = open;
    }
    ASSERT_GE(fd, 0) << "the timer made no timerfd";
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    ASSERT_EQ(::dup2(directory, fd), fd);
    ::close(directory);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5'000));
    EXPECT_EQ(failures, QStringList{"read of the timerfd: Is a directory"});
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timeouts.count(), 0);
}

}  // namespace
}  // namespace kvirl::testing

#endif
