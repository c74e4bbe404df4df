// Timer1's tick source, checked by what it leaves in the kernel and takes from it: the schedule
// of its timerfd and the expirations it reads, not the wall clock.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStringList>
#include <QTest>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "tests/support/OpenTimerFds.h"
#include "window/TickTimer.h"

#if defined(Q_OS_LINUX)
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <linux/timerfd.h>

namespace kvirl::testing {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

std::int64_t Ns(const timespec& time) {
    return time.tv_sec * 1'000'000'000 + time.tv_nsec;
}

// A TickTimer and a count of its timeouts; once it has started, the timerfd it made, found among
// the process's open descriptors. Qt says nothing while it runs: a socket notifier left watching
// a descriptor that the timer has closed shows only as Qt's warning.
class TickTimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QObject::connect(&timer_, &TickTimer::timeout, [this] { ++ticks_; });
        previousHandler_ = qInstallMessageHandler(&RecordQtMessage);
    }

    void TearDown() override {
        qInstallMessageHandler(previousHandler_);
        EXPECT_TRUE(qtMessages_.isEmpty()) << qtMessages_.join(u'\n').toStdString();
        qtMessages_.clear();
    }

    static void RecordQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
        qtMessages_.append(message);
    }

    void Start(int ms) {
        fd_ = -1;
        const std::set<int> before = OpenTimerFds();
        timer_.setInterval(ms);
        timer_.start();
        for (const int fd : OpenTimerFds()) {
            if (!before.contains(fd)) fd_ = fd;
        }
        ASSERT_GE(fd_, 0) << "the timer made no timerfd";
    }

    itimerspec Schedule() const {
        itimerspec schedule{};
        EXPECT_EQ(timerfd_gettime(fd_, &schedule), 0);
        return schedule;
    }

    // Lets the event loop see whatever the descriptor has to say, a few times over.
    static void LetTheLoopRun() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // Makes the kernel count `expirations` as if they had passed unread.
    bool SetPendingExpirations(std::uint64_t expirations) const {
        return ioctl(fd_, TFD_IOC_SET_TICKS, &expirations) == 0;
    }

    TickTimer timer_;
    int fd_ = -1;
    int ticks_ = 0;

  private:
    inline static QStringList qtMessages_;
    QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(TickTimerTest, StartArmsThePeriodAndStopLetsGoOfTheTimerfd) {
    const std::set<int> before = OpenTimerFds();
    timer_.setInterval(80);
    EXPECT_FALSE(timer_.isActive());
    EXPECT_EQ(OpenTimerFds(), before) << "a timerfd before the start";

    Start(80);
    EXPECT_TRUE(timer_.isActive());
    EXPECT_EQ(timer_.interval(), 80);
    const itimerspec schedule = Schedule();
    EXPECT_EQ(Ns(schedule.it_interval), 80 * kNsPerMs);
    EXPECT_GT(Ns(schedule.it_value), 0);
    EXPECT_LE(Ns(schedule.it_value), 80 * kNsPerMs);

    timer_.stop();
    EXPECT_FALSE(timer_.isActive());
    EXPECT_FALSE(OpenTimerFds().contains(fd_));
    LetTheLoopRun();
    EXPECT_EQ(ticks_, 0);

    // A new start makes a new schedule.
    Start(40);
    EXPECT_TRUE(timer_.isActive());
    EXPECT_EQ(Ns(Schedule().it_interval), 40 * kNsPerMs);
}

TEST_F(TickTimerTest, APeriodChangeReArmsAndDropsWhatWasDue) {
    Start(80);
    if (!SetPendingExpirations(3)) GTEST_SKIP() << "this kernel cannot set a timerfd's count";

    timer_.setInterval(5'000);
    EXPECT_TRUE(timer_.isActive());
    EXPECT_EQ(timer_.interval(), 5'000);
    const itimerspec schedule = Schedule();
    EXPECT_EQ(Ns(schedule.it_interval), 5'000 * kNsPerMs);
    // The count starts again from the change: the first tick is a whole new period away.
    EXPECT_GT(Ns(schedule.it_value), 4'000 * kNsPerMs);
    LetTheLoopRun();
    EXPECT_EQ(ticks_, 0) << "a tick of the old period came after the change";
}

TEST_F(TickTimerTest, SeveralExpirationsAtOneWakeUpGiveOneTick) {
    Start(5'000);
    if (!SetPendingExpirations(7)) GTEST_SKIP() << "this kernel cannot set a timerfd's count";

    LetTheLoopRun();
    EXPECT_EQ(ticks_, 1);
    // All seven were taken at that one wake-up, and the schedule goes on.
    std::uint64_t left = 0;
    EXPECT_EQ(::read(fd_, &left, sizeof left), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_TRUE(timer_.isActive());
    EXPECT_EQ(Ns(Schedule().it_interval), 5'000 * kNsPerMs);
}

// A handler served earlier in the same wake-up may set a new period while Timer1's expirations
// are waiting to be read. The new period clears them, so Timer1 then reads nothing: no tick is
// due, and that is no failure.
TEST_F(TickTimerTest, AWakeUpWhoseExpirationsANewPeriodClearedIsNoFailure) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Made before Timer1's own notifier, so that the event loop serves it first.
    QSocketNotifier earlier(pipeFds[0], QSocketNotifier::Read);
    int periodChanges = 0;
    QObject::connect(&earlier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
        timer_.setInterval(5'000);
        ++periodChanges;
    });
    const QSignalSpy failures(&timer_, &TickTimer::failed);
    Start(5'000);
    if (!SetPendingExpirations(1)) GTEST_SKIP() << "this kernel cannot set a timerfd's count";
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);

    LetTheLoopRun();
    EXPECT_EQ(periodChanges, 1);
    EXPECT_EQ(failures.count(), 0);
    EXPECT_EQ(ticks_, 0) << "the expiration was read before the new period cleared it";
    EXPECT_TRUE(timer_.isActive());
    EXPECT_EQ(Ns(Schedule().it_interval), 5'000 * kNsPerMs);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

// Timer1 takes its expirations within the wake-up that tells of them. The event loop serves the
// socket notifiers that are ready in the order they were made: Timer1's, made at its start, comes
// before a later one whose handler stops Timer1, so the tick is taken and given first. Were the
// wake-up passed on through the event queue instead, the stop would come between the two and the
// tick would then read a timerfd that is closed.
TEST_F(TickTimerTest, ATickIsTakenWithinItsWakeUpBeforeALaterHandlerStopsTheTimer) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const QSignalSpy failures(&timer_, &TickTimer::failed);
    Start(5'000);
    QSocketNotifier later(pipeFds[0], QSocketNotifier::Read);
    int stops = 0;
    QObject::connect(&later, &QSocketNotifier::activated, [&] {
        char byte = 0;
        ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
        timer_.stop();
        ++stops;
    });
    if (!SetPendingExpirations(1)) GTEST_SKIP() << "this kernel cannot set a timerfd's count";
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);

    LetTheLoopRun();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ticks_, 1);
    EXPECT_EQ(failures.count(), 0) << failures.value(0).value(0).toString().toStdString();
    EXPECT_FALSE(timer_.isActive());
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST_F(TickTimerTest, StopTakesNoFurtherTicks) {
    Start(5'000);
    if (!SetPendingExpirations(2)) GTEST_SKIP() << "this kernel cannot set a timerfd's count";
    timer_.stop();
    LetTheLoopRun();
    EXPECT_EQ(ticks_, 0);
}

// A handler of a tick may stop Timer1, from within the wake-up that gave the tick. The timerfd
// is closed then and there, no tick follows, and a new start ticks again.
TEST_F(TickTimerTest, AStopInsideATickClosesTheTimerfdAtOnceAndANewStartTicksAgain) {
    bool stopped = false;
    bool closedAtTheStop = false;
    QObject::connect(&timer_, &TickTimer::timeout, [&] {
        if (stopped) return;
        stopped = true;
        timer_.stop();
        closedAtTheStop = !OpenTimerFds().contains(fd_);
    });
    Start(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ticks_ >= 1; }, 10'000));
    EXPECT_TRUE(closedAtTheStop) << "the timerfd was still open after the stop";
    EXPECT_FALSE(timer_.isActive());
    // Twenty periods and more.
    QTest::qWait(20);
    EXPECT_EQ(ticks_, 1) << "ticks came after the stop";

    Start(1);
    EXPECT_TRUE(timer_.isActive());
    EXPECT_EQ(Ns(Schedule().it_interval), 1 * kNsPerMs);
    EXPECT_TRUE(QTest::qWaitFor([this] { return ticks_ >= 3; }, 10'000));
}

TEST_F(TickTimerTest, TicksComeFromTheClock) {
    Start(1);
    // Only that they come; how faithfully is measured in the benchmarks.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ticks_ >= 20; }, 10'000));
}

}  // namespace
}  // namespace kvirl::testing

#endif
