// Windows' waitable timer belongs to the application's thread, whose event loop waits on the
// armed timers' handles: a timer made there and armed, released or destroyed from a second
// thread, and one made on the second thread, are refused with a fatal error naming the
// operation, and the timers of the application's thread are left as they were. A system call
// that fails is named with what the system said.

#include <gtest/gtest.h>
#include <windows.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/FatalError.h"
#include "window/ReleaseTimer.h"
#include "window/TickTimer.h"
#include "window/WaitableTimer.h"

namespace kvirl::testing {
namespace {

using namespace std::chrono_literals;

// What `operation` threw when run on a thread of its own; empty when it threw nothing.
std::string ThrownOnASecondThread(const std::function<void()>& operation) {
    std::string thrown;
    const std::unique_ptr<QThread> second(QThread::create([&] {
        try {
            operation();
        } catch (const FatalError& failure) {
            thrown = failure.what();
        }
    }));
    second->start();
    second->wait();
    return thrown;
}

// Whether `timer` wakes within `ms`, its wake-up taken by the application's event loop.
bool WakesWithin(WaitableTimer& timer, int ms) {
    bool woken = false;
    const QMetaObject::Connection heard =
        QObject::connect(&timer, &WaitableTimer::woken, [&] { woken = true; });
    QElapsedTimer waited;
    waited.start();
    while (!woken && waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    QObject::disconnect(heard);
    return woken;
}

TEST(WaitableTimerTest, AnOperationOnASecondThreadIsRefusedNamingIt) {
    struct Case {
        const char* what;
        bool armedFirst;
        std::function<void(WaitableTimer&)> operation;
        std::string thrown;
    };
    const Case cases[] = {
        {"armed", false, [](WaitableTimer& timer) { timer.Arm(10ms, 0ms); },
         "WaitableTimer::Arm: not on the application's thread"},
        {"armed anew", true, [](WaitableTimer& timer) { timer.Arm(10ms, 0ms); },
         "WaitableTimer::Arm: not on the application's thread"},
        {"released", true, [](WaitableTimer& timer) { timer.Release(); },
         "WaitableTimer::Release: not on the application's thread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaitableTimer timer;
        if (c.armedFirst) timer.Arm(10s, 0ms);
        EXPECT_EQ(ThrownOnASecondThread([&] { c.operation(timer); }), c.thrown);
        // Left as it was: armed for later, or not armed; the application's thread arms it.
        EXPECT_FALSE(WakesWithin(timer, 100)) << "the second thread's arming took";
        timer.Arm(1ms, 0ms);
        EXPECT_TRUE(WakesWithin(timer, 5'000));
    }
}

TEST(WaitableTimerTest, ATimerMadeOnASecondThreadIsRefused) {
    EXPECT_EQ(ThrownOnASecondThread([] { WaitableTimer timer; }),
              "WaitableTimer::WaitableTimer: not on the application's thread");
}

// Timer1 and the release timer, made on the application's thread and started from a second one:
// the refused arming is what their start() throws, not the release that stops them after it.
TEST(WaitableTimerTest, ATimerStartedOnASecondThreadThrowsTheRefusedArming) {
    const std::string refused = "WaitableTimer::Arm: not on the application's thread";
    TickTimer timer1;
    timer1.setInterval(1);
    EXPECT_EQ(ThrownOnASecondThread([&] { timer1.start(); }), refused);
    EXPECT_FALSE(timer1.isActive());
    ReleaseTimer release;
    EXPECT_EQ(ThrownOnASecondThread([&] { release.start(1ms); }), refused);
    EXPECT_FALSE(release.isActive());
}

// The window that hears of the system's own loops (a window moved, a menu open) is of a class
// the program registers when a timer is first armed. A class of that name taken already fails
// that arming, naming the call and what the system said; the next arming tries again.
TEST(WaitableTimerTest, AWindowClassTakenAlreadyFailsTheFirstArmingNamingTheCall) {
    const HINSTANCE program = GetModuleHandleW(nullptr);
    const wchar_t* const name = L"KvirlModalLoopLook";
    WNDCLASSEXW taken{};
    taken.cbSize = sizeof(taken);
    if (GetClassInfoExW(program, name, &taken))
        GTEST_SKIP() << "a timer was armed before in this process; CTest runs each test alone";
    taken.lpfnWndProc = &DefWindowProcW;
    taken.hInstance = program;
    taken.lpszClassName = name;
    ASSERT_NE(RegisterClassExW(&taken), 0);
    WaitableTimer timer;
    try {
        timer.Arm(1ms, 0ms);
        ADD_FAILURE() << "a timer was armed with the class taken";
    } catch (const FatalError& failure) {
        EXPECT_EQ(failure.what(),
                  "RegisterClassExW: " + qt_error_string(ERROR_CLASS_ALREADY_EXISTS).toStdString());
    }
    ASSERT_TRUE(UnregisterClassW(name, program));
    timer.Arm(1ms, 0ms);
    EXPECT_TRUE(WakesWithin(timer, 5'000));
}

// A destructor cannot throw: a timer that holds a system timer, destroyed on a second thread,
// ends the program with the message its operations throw.
TEST(WaitableTimerDeathTest, ATimerDestroyedOnASecondThreadEndsTheProgramNamingIt) {
    // Qt's fatal message on the standard error, which the death test reads, console or not.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
    EXPECT_DEATH(
        {
            auto* timer = new WaitableTimer;
            timer->Arm(10s, 0ms);
            ThrownOnASecondThread([timer] { delete timer; });
        },
        "WaitableTimer::~WaitableTimer: not on the application's thread");
}

}  // namespace
}  // namespace kvirl::testing
