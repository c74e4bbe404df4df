// The pacer's release timer, checked by the schedule it leaves in the kernel: armed once, to the
// nanosecond of the delay asked for, never to a whole millisecond; and by what its start throws
// when the kernel refuses the timerfd.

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
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "core/FatalError.h"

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

// With no descriptor left, the timerfd cannot be made: start() throws the failure, naming the
// call, as Timer1's start does, and the timer is not waiting; failed() is for a failure found at
// a wake-up, which has no caller to throw to.
TEST(ReleaseTimerTest, AStartTheSystemRefusesThrowsNamingTheCall) {
    ReleaseTimer timer;
    const QSignalSpy failures(&timer, &ReleaseTimer::failed);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The descriptor the process would get next is the lowest free one.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::string thrown;
    try {
        timer.start(1ms);
    } catch (const FatalError& failure) {
        thrown = failure.what();
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(thrown, "timerfd_create: Too many open files");
    EXPECT_FALSE(timer.isActive());
    QTest::qWait(20);
    EXPECT_EQ(failures.count(), 0);
}

}  // namespace
}  // namespace kvirl::testing

#endif
