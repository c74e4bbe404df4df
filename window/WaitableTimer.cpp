#include "window/WaitableTimer.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/FatalError.h"

// Windows 10 1803 and later; MinGW-w64 10's headers do not define it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace kvirl {

namespace {

// What the failed call was and what the system said, read at once before the error changes.
// Some calls fail without setting an error, whose text would read "Success".
std::string Failure(const char* call) {
    const int error = static_cast<int>(GetLastError());
    if (error == ERROR_SUCCESS)
        return std::string(call) + ": failed, and the system gave no reason";
    return std::string(call) + ": " + qt_error_string(error).toStdString();
}

[[noreturn]] void Fail(const char* call) {
    throw FatalError(Failure(call));
}

// What an operation of a timer called on a thread other than the application's says; nothing
// on that thread.
std::string OffTheApplicationsThread(const char* operation) {
    const QCoreApplication* const application = QCoreApplication::instance();
    if (application != nullptr && QThread::currentThread() == application->thread()) return {};
    return std::string("WaitableTimer::") + operation + ": not on the application's thread";
}

void RequireTheApplicationsThread(const char* operation) {
    if (std::string refused = OffTheApplicationsThread(operation); !refused.empty())
        throw FatalError(refused);
}

HANDLE MakeTimer() {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    // A Windows older than 1803 refuses the flag; its plain timer keeps the period too, to the
    // system's timer resolution.
    if (timer == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (timer == nullptr) Fail("CreateWaitableTimerExW");
    return timer;
}

// Windows runs a loop of its own while the user moves or sizes a window or has a menu of the
// system's open, and Qt's event loop neither blocks nor wakes until it ends; that loop hands on
// the thread's messages. So for that while a multimedia timer of the program's own posts a
// message to a window of the program's own every millisecond, whose window procedure looks at
// the armed timers. Not a Qt timer: a precise QTimer's ticks are posted Qt events, delivered only
// when Qt's one wake-up message comes, which Qt does not post again while it holds one to be on
// its way; once that message is lost, or fails to be posted, before a loop that is not Qt's, no
// Qt timer fires until the loop ends (each new tick of a Qt timer is folded into the one that
// waits, and wakes nothing).
// At most one message waits at a time: the window procedure clears the flag before it looks, so
// a signal that comes during the look brings a message of its own.
class ModalLoopLook : public QObject, public QAbstractNativeEventFilter {
  public:
    ModalLoopLook(QAbstractEventDispatcher& loop, std::function<void()> look,
                  std::function<void(const std::string&)> fail)
        : QObject(&loop), look_(std::move(look)), fail_(std::move(fail)) {
        static const ATOM windowClass = [] {
            WNDCLASSEXW description{};
            description.cbSize = sizeof(description);
            description.lpfnWndProc = &ModalLoopLook::WindowProcedure;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"KvirlModalLoopLook";
            const ATOM registered = RegisterClassExW(&description);
            if (registered == 0) Fail("RegisterClassExW");
            return registered;
        }();
        window_ = CreateWindowExW(0, MAKEINTATOM(windowClass), nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        if (window_ == nullptr) Fail("CreateWindowExW");
        // The window's only message of the program's comes from the timer, not started yet.
        SetLastError(ERROR_SUCCESS);
        if (SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this)) == 0 &&
            GetLastError() != ERROR_SUCCESS) {
            const std::string failure = Failure("SetWindowLongPtrW");
            DestroyWindow(window_);
            throw FatalError(failure);
        }
        loop.installNativeEventFilter(this);
    }

    // The loop's dispatcher, its parent, goes at the end of the application's thread, which
    // made the window.
    ~ModalLoopLook() override {
        if (timer_ != 0) {
            if (const MMRESULT killed = timeKillEvent(timer_); killed != TIMERR_NOERROR)
                qFatal("timeKillEvent: error %u", killed);
        }
        if (!DestroyWindow(window_)) qFatal("%s", Failure("DestroyWindow").c_str());
    }

    ModalLoopLook(const ModalLoopLook&) = delete;
    ModalLoopLook& operator=(const ModalLoopLook&) = delete;

    // Told from within a window procedure, whose caller may be the system's: a failure here is
    // given to the armed timers, as a failed wait is, rather than thrown.
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        switch (static_cast<const MSG*>(message)->message) {
            case WM_ENTERSIZEMOVE:
            case WM_ENTERMENULOOP:
                if (modalLoops_++ == 0) Start();
                break;
            case WM_EXITSIZEMOVE:
            case WM_EXITMENULOOP:
                if (modalLoops_ > 0 && --modalLoops_ == 0) Stop();
                break;
            default:
                break;
        }
        return false;
    }

  private:
    static constexpr UINT kLook = WM_APP;

    void Start() {
        // Multimedia timers set no error of the thread's; the call says only that it failed.
        timer_ = timeSetEvent(1, 1, &ModalLoopLook::Tick, reinterpret_cast<DWORD_PTR>(this),
                              TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
        if (timer_ == 0) fail_("timeSetEvent: no multimedia timer was given");
    }

    // When the kill returns, no tick of the timer runs any more; a message it posted may still
    // wait, and only looks once more when it comes.
    void Stop() {
        if (timer_ == 0) return;
        const MMRESULT killed = timeKillEvent(std::exchange(timer_, 0));
        if (killed != TIMERR_NOERROR)
            fail_("timeKillEvent: error " + std::to_string(killed));
        else if (const std::string failure = TakeTickFailure(); !failure.empty())
            fail_(failure);
    }

    // On winmm's thread, which may touch no timer: a failed post is kept, the flag left set so
    // that no other is tried, and given to the timers on the application's thread when the loop
    // ends, where the ticks have stopped meanwhile.
    static void CALLBACK Tick(UINT, UINT, DWORD_PTR self, DWORD_PTR, DWORD_PTR) {
        auto* const look = reinterpret_cast<ModalLoopLook*>(self);
        if (look->posted_.exchange(true)) return;
        if (!PostMessageW(look->window_, kLook, 0, 0)) {
            std::lock_guard lock(look->tickFailureLock_);
            look->tickFailure_ = Failure("PostMessageW");
        }
    }

    std::string TakeTickFailure() {
        std::lock_guard lock(tickFailureLock_);
        return std::exchange(tickFailure_, {});
    }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        if (message == kLook) {
            auto* const look =
                reinterpret_cast<ModalLoopLook*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            look->posted_.store(false);
            look->look_();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    std::function<void()> look_;
    std::function<void(const std::string&)> fail_;
    HWND window_ = nullptr;
    UINT timer_ = 0;
    int modalLoops_ = 0;
    std::atomic<bool> posted_ = false;
    std::mutex tickFailureLock_;
    std::string tickFailure_;
};

// The most handles a wait for messages takes besides the message queue.
constexpr std::size_t kMostWaitedOn = MAXIMUM_WAIT_OBJECTS - 1;

}  // namespace

// What the waitable timers of the process share, all in the application's thread: the armed
// timers, which its event loop's wait takes, and that event loop. It has no lock, because every
// operation of a timer checks that it runs on that thread; the wait, which runs for every tick,
// is the event loop's own and is not checked.
struct WaitableTimer::Shared {
    std::vector<WaitableTimer*> armed;
    QPointer<QAbstractEventDispatcher> watched;
    // The loop wakes first from its own wait, which follows the program's at once: the timers
    // were looked at just now.
    bool lookedJustNow = false;
};

WaitableTimer::Shared& WaitableTimer::TheShared() {
    static Shared shared;
    return shared;
}

WaitableTimer::WaitableTimer(QObject* parent) : QObject(parent) {
    RequireTheApplicationsThread("WaitableTimer");
}

// A destructor cannot throw: on another thread it ends the program itself, with the message the
// other operations throw.
WaitableTimer::~WaitableTimer() {
    if (handle_ != nullptr) {
        if (const std::string refused = OffTheApplicationsThread("~WaitableTimer");
            !refused.empty())
            qFatal("%s", refused.c_str());
    }
    Release();
}

// Windows counts the periods from the moment it is armed. A signal of the schedule before, not
// yet taken, is taken here and dropped, as arming a timerfd clears its expirations. Arming
// leaves the signal as it was, so the old schedule is cancelled before its signal is taken: an
// expiration of it that came between the taking and the arming would fire the new schedule
// early. A single shot whose signal was taken has no schedule left and needs neither (the
// repaint pacer arms one for every repaint).
void WaitableTimer::Arm(std::chrono::nanoseconds first, std::chrono::milliseconds period) {
    RequireTheApplicationsThread("Arm");
    if (handle_ == nullptr) {
        WatchTheEventLoop();
        handle_ = MakeTimer();
    }
    std::vector<WaitableTimer*>& armed = TheShared().armed;
    if (std::ranges::find(armed, this) == armed.end()) {
        if (armed.size() == kMostWaitedOn)
            throw FatalError("more waitable timers armed at once than a wait takes");
        armed.push_back(this);
    }
    if (mayBeSignalled_) {
        if (!CancelWaitableTimer(handle_)) Fail("CancelWaitableTimer");
        if (WaitForSingleObject(handle_, 0) == WAIT_FAILED) Fail("WaitForSingleObject");
    }
    mayBeSignalled_ = true;
    periodic_ = period.count() != 0;
    // A negative due time is relative, in 100 ns units; the shortest wait is one of them.
    const LARGE_INTEGER due{.QuadPart = -std::max<LONGLONG>(first.count() / 100, 1)};
    if (!SetWaitableTimer(handle_, &due, static_cast<LONG>(period.count()), nullptr, nullptr,
                          FALSE))
        Fail("SetWaitableTimer");
}

// A timer is told of a wake-up only by the wait that took its signal, or of that wait's failure.
bool WaitableTimer::TakeExpirations() {
    if (!failure_.empty()) throw FatalError(std::exchange(failure_, {}));
    return true;
}

// A timer that holds no system timer shares nothing, and may be released anywhere: so a failure
// on another thread to arm it, which releases it, is the one told.
void WaitableTimer::Release() {
    if (handle_ == nullptr) return;
    RequireTheApplicationsThread("Release");
    std::erase(TheShared().armed, this);
    CloseHandle(handle_);
    handle_ = nullptr;
    mayBeSignalled_ = false;
}

// Qt 5's event loop waited on the handles of its QWinEventNotifiers itself and told a notifier at
// once. Qt 6's waits on each in the system's thread pool, registered anew every time, and posts
// the wake-up back to the event loop. Under Wine at 1 ms, the event loop's thread told of the
// timer from elsewhere (by that hop, by a completion routine run by the loop's alertable wait,
// or by a message that sends the loop round once more) is often told more than a period late,
// and the due times between fold into one signal, while a thread that waits on the timer's
// handle itself loses hardly any (docs/performance.md#timer1-under-wine). So the program does
// what Qt 5 did. When the event loop is about to block, it waits itself, on the armed timers and
// on the loop's messages, telling each timer of its wake-up at once, until a message comes,
// which the loop's own wait then finds at once. Whenever the loop wakes, it looks at the timers
// without waiting, so that a loop that is busy, or only asked to look, hears of them too.
void WaitableTimer::WatchTheEventLoop() {
    Shared& shared = TheShared();
    QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance();
    if (loop == nullptr) throw FatalError("a waitable timer needs the event loop of its thread");
    if (loop == shared.watched) return;
    // First what may fail, so that a later arming tries again.
    const auto look = [] { TellSignalledTimer(0); };
    new ModalLoopLook(*loop, look, &FailArmedTimers);
    connect(loop, &QAbstractEventDispatcher::aboutToBlock, loop, [&shared] {
        while (TellSignalledTimer(INFINITE)) {
        }
        shared.lookedJustNow = true;
    });
    connect(loop, &QAbstractEventDispatcher::awake, loop, [&shared] {
        if (!std::exchange(shared.lookedJustNow, false)) TellSignalledTimer(0);
    });
    shared.watched = loop;
}

// Waits up to `timeoutMs` for an armed timer to be signalled, and for a message of the event loop
// too when it waits at all, and tells the timer whose signal the wait took. Whether to wait on:
// not after a message, nor when nothing came in the time, nor when nothing is armed.
bool WaitableTimer::TellSignalledTimer(unsigned long timeoutMs) {
    // On the stack: this runs for every tick.
    std::vector<WaitableTimer*>& armed = TheShared().armed;
    std::array<HANDLE, kMostWaitedOn> handles{};
    DWORD count = 0;
    for (const WaitableTimer* timer : armed) handles[count++] = timer->handle_;
    if (count == 0) return false;
    // The wait that blocks is alertable, as Qt's own is, so that a completion routine queued for
    // the thread runs while it waits; the look without waiting is not, and leaves any to the
    // next wait that blocks.
    const DWORD woke =
        timeoutMs == 0 ? WaitForMultipleObjects(count, handles.data(), FALSE, 0)
                       : MsgWaitForMultipleObjectsEx(count, handles.data(), timeoutMs, QS_ALLINPUT,
                                                     MWMO_ALERTABLE | MWMO_INPUTAVAILABLE);
    if (woke < WAIT_OBJECT_0 + count) {
        WaitableTimer* const timer = armed[woke - WAIT_OBJECT_0];
        timer->mayBeSignalled_ = timer->periodic_;
        emit timer->woken();
        return true;
    }
    if (woke == WAIT_IO_COMPLETION) return true;
    if (woke == WAIT_FAILED)
        FailArmedTimers(
            Failure(timeoutMs == 0 ? "WaitForMultipleObjects" : "MsgWaitForMultipleObjectsEx"));
    return false;
}

// Each armed timer hears of a failure of the wait or of the look once, and is waited on no
// more; a listener may end the program, or delete timers, meanwhile.
void WaitableTimer::FailArmedTimers(const std::string& failure) {
    std::vector<QPointer<WaitableTimer>> failed;
    for (WaitableTimer* timer : std::exchange(TheShared().armed, {})) {
        timer->failure_ = failure;
        failed.emplace_back(timer);
    }
    for (const QPointer<WaitableTimer>& timer : failed) {
        if (timer != nullptr) emit timer->woken();
    }
}

}  // namespace kvirl
