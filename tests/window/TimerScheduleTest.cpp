// Timer1 and the repaint pacer's release timer, checked by what their listeners get, on the
// system's timer of each platform (a timerfd on Linux, a waitable timer on Windows): the same
// tests pass on both. The waits leave room for a slow machine; how faithfully the ticks come is
// measured in the benchmarks.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

#include "window/ReleaseTimer.h"
#include "window/TickTimer.h"

#if defined(Q_OS_WIN)
#include <windows.h>

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/FatalError.h"
#include "window/RepaintPacer.h"
#else
#include <filesystem>
#endif

namespace kvirl::testing {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` holds or `ms` have passed; whether it held.
bool RunLoopUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

void RunLoopFor(int ms) {
    RunLoopUntil([] { return false; }, ms);
}

// What the program does while it is busy or stopped: nothing reaches the event loop.
void BlockTheLoopFor(std::chrono::milliseconds time) {
    QThread::msleep(static_cast<unsigned long>(time.count()));
}

// The wake-ups waiting when the program comes back to its event loop, taken without giving the
// timer time for a new one.
void TakeWhatIsWaiting() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The handles (descriptors on Linux) the process holds.
int OpenHandles() {
#if defined(Q_OS_WIN)
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return static_cast<int>(count);
#else
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
#endif
}

class TickTimerScheduleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QObject::connect(&timer_, &TickTimer::timeout, [this] { ++ticks_; });
        QObject::connect(&timer_, &TickTimer::failed, [this] { ++failures_; });
    }
    void TearDown() override { EXPECT_EQ(failures_, 0); }

    void Start(int ms) {
        timer_.setInterval(ms);
        timer_.start();
    }

    TickTimer timer_;
    int ticks_ = 0;
    int failures_ = 0;
};

TEST_F(TickTimerScheduleTest, TicksComeFromTheSystemsClockUntilStopped) {
    EXPECT_FALSE(timer_.isActive());
    Start(1);
    EXPECT_TRUE(timer_.isActive());
    EXPECT_EQ(timer_.interval(), 1);
    EXPECT_TRUE(RunLoopUntil([this] { return ticks_ >= 20; }, 10'000));

    timer_.stop();
    EXPECT_FALSE(timer_.isActive());
    const int atStop = ticks_;
    RunLoopFor(30);
    EXPECT_EQ(ticks_, atStop) << "ticks came after the stop";
}

// In an event loop run as the program runs its own, which blocks when it has nothing to do: the
// ticks come while it waits, and so do the loop's own events, a Qt timer's here; and afterwards
// when the loop is only asked to look.
TEST_F(TickTimerScheduleTest, TicksAndTheLoopsOwnEventsComeWhileTheLoopWaits) {
    QEventLoop loop;
    bool qtTimerFired = false;
    QTimer::singleShot(50, &loop, [&] { qtTimerFired = true; });
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&timer_, &TickTimer::timeout, &loop, [&] {
        if ((ticks_ >= 20 && qtTimerFired) || waited.elapsed() > 10'000) loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    Start(1);
    loop.exec();
    EXPECT_GE(ticks_, 20);
    EXPECT_TRUE(qtTimerFired) << "the loop's own events were held back";

    // A loop that only looks, after one that waited, hears of them too.
    const int waiting = ticks_;
    EXPECT_TRUE(RunLoopUntil([&] { return ticks_ >= waiting + 5; }, 5'000));
}

#if defined(Q_OS_WIN)
// Qt's event loop wakes itself for the events posted to its thread, a precise QTimer's among
// them, with one message to a window of its own, posted when the first event of a batch comes
// and not again until Qt's own loop or that window takes it. Here it is taken off the queue by
// someone else after Qt posted it, so that Qt waits for a message that will not come: its posted
// events stay where they are until its own loop runs again. Qt posts the message with
// QEventDispatcherWin32's number WM_USER + 1 to its window, whose class's name begins as below.
void LoseQtsWakeUp() {
    // Qt's loop run until it finds nothing: no event waits and no wake-up is on its way. A pass
    // after a loop was told to quit returns at once, with messages left waiting, so it runs
    // until no message waits either.
    QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance();
    MSG waiting;
    while (loop->processEvents(QEventLoop::AllEvents) ||
           PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
    }
    QObject receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    MSG wakeUp;
    ASSERT_TRUE(PeekMessageW(&wakeUp, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE))
        << "Qt posted no wake-up for the event";
    std::array<wchar_t, 256> name{};
    GetClassNameW(wakeUp.hwnd, name.data(), static_cast<int>(name.size()));
    ASSERT_TRUE(std::wstring(name.data()).starts_with(L"QEventDispatcherWin32_Internal_Widget"))
        << "the message taken was not Qt's wake-up";
    ASSERT_FALSE(PeekMessageW(&wakeUp, nullptr, 0, 0, PM_NOREMOVE))
        << "a message is waiting that would wake Qt: " << wakeUp.message;
}

// What Qt's windows are told when one of the system's loops begins or ends.
void TellTheLoop(UINT message) {
    MSG said{};
    said.message = message;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &said, &result);
}

// What a loop of the system's saw: the ticks, and the messages it handed on.
struct SystemsLoop {
    int ticks = 0, handedOn = 0, timerMessages = 0, waits = 0;
    qint64 ms = 0;
};

// As the system's loop does: it waits for messages, not alertably, and hands them on; until
// `wanted` ticks have come or `ms` have passed.
SystemsLoop RunTheSystemsLoop(const int& ticks, int wanted, int ms) {
    SystemsLoop saw;
    const int before = ticks;
    QElapsedTimer looping;
    looping.start();
    while (ticks - before < wanted && looping.elapsed() < ms) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ++saw.handedOn;
            if (message.message == WM_TIMER) ++saw.timerMessages;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            ++saw.waits;
        }
    }
    saw.ticks = ticks - before;
    saw.ms = looping.elapsed();
    return saw;
}

std::ostream& operator<<(std::ostream& out, const SystemsLoop& saw) {
    return out << "in " << saw.ms << " ms it handed on " << saw.handedOn << " messages, "
               << saw.timerMessages << " of them WM_TIMER, and waited " << saw.waits << " times";
}

// While the user moves or sizes a window, or has a menu of the system's open, Windows runs a
// message loop of its own, from the message that says so to the one that says it has ended, and
// Qt's event loop does not run: the ticks go on meanwhile, whether the loop begins as Qt's own
// last left things or with Qt's wake-up lost just before, where Qt's own timers stop. Twenty
// ticks, however busy the machine, or long enough to say that they stopped; what the loop saw is
// told with a failure: whether messages came and were handed on without a tick, or none at all.
TEST_F(TickTimerScheduleTest, TicksGoOnWhileTheSystemRunsALoopOfItsOwn) {
    Start(1);
    for (const bool wakeUpLost : {false, true}) {
        for (const auto& [entering, leaving] : {std::pair(WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE),
                                                std::pair(WM_ENTERMENULOOP, WM_EXITMENULOOP)}) {
            if (wakeUpLost) {
                ASSERT_NO_FATAL_FAILURE(LoseQtsWakeUp());
            }
            TellTheLoop(entering);
            const SystemsLoop saw = RunTheSystemsLoop(ticks_, 20, 10'000);
            EXPECT_GE(saw.ticks, 20)
                << "ticks stopped in the loop begun by " << entering
                << (wakeUpLost ? " with Qt's wake-up lost" : "") << ": " << saw;
            TellTheLoop(leaving);
        }
    }
}

// A menu of the system's opened within a move: the ticks go on until the outer loop ends, and
// then only Qt's loop hears of them; a message already on its way may still bring one.
TEST_F(TickTimerScheduleTest, TheSystemsLoopsHearTicksUntilTheOutermostEnds) {
    Start(1);
    TellTheLoop(WM_ENTERSIZEMOVE);
    TellTheLoop(WM_ENTERMENULOOP);
    TellTheLoop(WM_EXITMENULOOP);
    const SystemsLoop saw = RunTheSystemsLoop(ticks_, 20, 10'000);
    EXPECT_GE(saw.ticks, 20) << "ticks stopped when the inner loop ended: " << saw;
    TellTheLoop(WM_EXITSIZEMOVE);
    const SystemsLoop after = RunTheSystemsLoop(ticks_, 2, 200);
    EXPECT_LE(after.ticks, 1) << "ticks came after the outermost loop ended: " << after;
}

// A wait takes 63 handles at most besides the message queue: a timer more than that is refused
// when it starts, Timer1 and the release timer alike by a throw from start(), which the repaint
// pacer gives by its failed(); the others tick on.
TEST_F(TickTimerScheduleTest, ATimerMoreThanAWaitTakesIsRefused) {
    std::vector<std::unique_ptr<TickTimer>> others;
    for (int i = 1; i < MAXIMUM_WAIT_OBJECTS - 1; ++i) {
        others.push_back(std::make_unique<TickTimer>());
        others.back()->setInterval(1'000);
        others.back()->start();
    }
    Start(1);
    const std::string refused = "more waitable timers armed at once than a wait takes";

    TickTimer oneMore;
    oneMore.setInterval(1);
    try {
        oneMore.start();
        ADD_FAILURE() << "a timer past the most a wait takes started";
    } catch (const FatalError& failure) {
        EXPECT_EQ(failure.what(), refused);
    }
    EXPECT_FALSE(oneMore.isActive());

    ReleaseTimer oneMoreRelease;
    try {
        oneMoreRelease.start(1ms);
        ADD_FAILURE() << "a release timer past the most a wait takes started";
    } catch (const FatalError& failure) {
        EXPECT_EQ(failure.what(), refused);
    }
    EXPECT_FALSE(oneMoreRelease.isActive());

    // Two repaints within a refresh interval: the second is held, on the release timer.
    QWidget window;
    RepaintPacer pacer(window);
    QStringList paced;
    QObject::connect(&pacer, &RepaintPacer::failed,
                     [&](const QString& message) { paced.append(message); });
    for (int i = 0; i < 2; ++i) {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
    }
    EXPECT_EQ(paced, QStringList{QString::fromStdString(refused)});

    EXPECT_TRUE(RunLoopUntil([this] { return ticks_ >= 5; }, 5'000));
}
#endif

// How many due times of a schedule begun between 0 and `startedBy`, one every `period`, may fall
// in (from, to], all read on one clock.
std::int64_t DueTimesThatMayFallIn(std::chrono::nanoseconds from, std::chrono::nanoseconds to,
                                   std::chrono::nanoseconds startedBy,
                                   std::chrono::nanoseconds period) {
    return to / period - (from - startedBy) / period;
}

// Ten periods and a half pass with the program away from its event loop: it hears of one tick,
// and the next comes on the schedule. The look at what is waiting comes half a period from a due
// time, which a system's timer may signal a little late; should a busy machine hold the look up
// until a due time, that due time may give a tick of its own, and each due time one at most.
TEST_F(TickTimerScheduleTest, ALateProgramGetsOneTickAndNoBurst) {
    constexpr std::chrono::milliseconds period = 250ms;
    QElapsedTimer clock;
    clock.start();
    Start(static_cast<int>(period.count()));
    const std::chrono::nanoseconds startedBy(clock.nsecsElapsed());
    BlockTheLoopFor(10 * period + period / 2);
    const std::chrono::nanoseconds back(clock.nsecsElapsed());
    TakeWhatIsWaiting();
    const std::chrono::nanoseconds looked(clock.nsecsElapsed());
    EXPECT_GE(ticks_, 1);
    EXPECT_LE(ticks_, 1 + DueTimesThatMayFallIn(back, looked, startedBy, period))
        << "a burst of the ticks missed";
    EXPECT_TRUE(RunLoopUntil([this] { return ticks_ >= 2; }, 2'000));
}

// A new period starts the count again from the change: what was due under the old one is
// dropped, and the first tick is a whole new period away.
TEST_F(TickTimerScheduleTest, ANewPeriodRestartsTheCount) {
    // Before any tick of the old period was taken, and after one was.
    for (const bool tickTaken : {false, true}) {
        Start(100);
        ticks_ = 0;
        if (tickTaken) {
            ASSERT_TRUE(RunLoopUntil([this] { return ticks_ == 1; }, 5'000));
        }
        const int taken = ticks_;
        BlockTheLoopFor(150ms);  // a tick of the old period is due
        timer_.setInterval(600);
        EXPECT_TRUE(timer_.isActive());
        EXPECT_EQ(timer_.interval(), 600);
        TakeWhatIsWaiting();
        EXPECT_EQ(ticks_, taken) << "a tick of the old period came after the change";
    }
    ticks_ = 0;

    BlockTheLoopFor(400ms);  // past when the old schedule would have ticked again
    timer_.setInterval(600);
    QElapsedTimer sinceChange;
    sinceChange.start();
    RunLoopFor(300);
    EXPECT_EQ(ticks_, 0) << "the count did not start again at the change";
    EXPECT_TRUE(RunLoopUntil([this] { return ticks_ >= 1; }, 5'000));
    EXPECT_GE(sinceChange.elapsed(), 590);
}

// A handler of a tick may stop Timer1, from within the wake-up that gave the tick: no tick
// follows, and a new start ticks again.
TEST_F(TickTimerScheduleTest, AStopInsideATickEndsTheTicksAndANewStartTicksAgain) {
    bool stopped = false;
    QObject::connect(&timer_, &TickTimer::timeout, [&] {
        if (stopped) return;
        stopped = true;
        timer_.stop();
    });
    Start(1);
    ASSERT_TRUE(RunLoopUntil([this] { return ticks_ >= 1; }, 10'000));
    EXPECT_FALSE(timer_.isActive());
    RunLoopFor(30);
    EXPECT_EQ(ticks_, 1) << "ticks came after the stop";

    Start(1);
    EXPECT_TRUE(timer_.isActive());
    EXPECT_TRUE(RunLoopUntil([this] { return ticks_ >= 3; }, 10'000));
}

// Each start makes a system timer and each stop lets go of it: many starts and stops hold on
// to nothing.
TEST_F(TickTimerScheduleTest, StopLetsGoOfTheSystemsTimer) {
    const auto cycle = [this] {
        Start(1);
        RunLoopFor(1);
        timer_.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    cycle();  // whatever the first use of a timer makes once, for all
    const int before = OpenHandles();
    for (int i = 0; i < 100; ++i) cycle();
    EXPECT_LT(OpenHandles() - before, 10) << "a stopped timer kept its handle";
}

TEST(ReleaseTimerScheduleTest, FiresOnceWhenTheDelayHasPassedNeverBefore) {
    ReleaseTimer timer;
    int timeouts = 0, failures = 0;
    QObject::connect(&timer, &ReleaseTimer::timeout, [&] { ++timeouts; });
    QObject::connect(&timer, &ReleaseTimer::failed, [&] { ++failures; });
    EXPECT_FALSE(timer.isActive());

    QElapsedTimer waited;
    waited.start();
    timer.start(30ms);
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(RunLoopUntil([&] { return timeouts == 1; }, 5'000));
    EXPECT_GE(waited.nsecsElapsed(), 30'000'000);
    EXPECT_FALSE(timer.isActive());
    RunLoopFor(60);
    EXPECT_EQ(timeouts, 1) << "not a single shot";

    // A start while waiting starts the wait again; a delay of nothing fires at once.
    timer.start(10s);
    timer.start(0ns);
    EXPECT_TRUE(RunLoopUntil([&] { return timeouts == 2; }, 1'000));
    RunLoopFor(30);
    EXPECT_EQ(timeouts, 2);

    // Started again while waiting, it waits the whole new delay from then.
    timer.start(50ms);
    BlockTheLoopFor(40ms);
    waited.start();
    timer.start(100ms);
    ASSERT_TRUE(RunLoopUntil([&] { return timeouts == 3; }, 5'000));
    EXPECT_GE(waited.elapsed(), 99) << "fired on the first delay's schedule";
    EXPECT_EQ(failures, 0);
}

// Started again just as the delay before ends, it waits the whole new delay: the end of the
// delay before, which the system marks a little after its due time, never fires the new one. The
// new start is swept across that end, a few microseconds later each time, so that where the
// re-arming leaves a moment open between the dropping of what was due and the new schedule, one
// of the starts falls in it.
TEST(ReleaseTimerScheduleTest, AStartJustAsTheDelayEndsWaitsTheWholeNewDelay) {
    ReleaseTimer timer;
    int timeouts = 0;
    QObject::connect(&timer, &ReleaseTimer::timeout, [&] { ++timeouts; });
    constexpr std::chrono::nanoseconds delay = 2ms, newDelay = 1s;
    QElapsedTimer clock;
    for (std::chrono::nanoseconds restartAt = delay - 200us; restartAt < delay + 3ms;
         restartAt += 5us) {
        clock.start();
        timer.start(delay);
        while (clock.nsecsElapsed() < restartAt.count()) {
        }
        timer.start(newDelay);
        const std::chrono::nanoseconds restarted(clock.nsecsElapsed());
        TakeWhatIsWaiting();
        if (timeouts > 0) {
            const std::chrono::nanoseconds fired(clock.nsecsElapsed());
            EXPECT_GE((fired - restarted).count(), newDelay.count())
                << "fired on the first delay's schedule, started again "
                << restartAt.count() / 1'000 << " microseconds after the first start";
            break;
        }
    }
}

}  // namespace
}  // namespace kvirl::testing
