// Timer1's ticks a second, counted in the process as the timer-fidelity benchmark counts them on
// Linux, for a build whose system has no Google Benchmark here: Kvirl.exe under Wine. The real
// window, shown and with its event loop running and painting, at the period set through its
// speed bar; or the floor window, a bare Qt window on a precise QTimer, at the same period; or,
// with no window and no event loop, a bare loop waiting on a periodic high-resolution waitable
// timer, as Timer1's is: what the system's timer itself keeps, the most Timer1 can keep.
//
//   kvirl_timer_ticks [--floor | --bare] PERIOD_MS SECONDS
//
// Prints one line: "kvirl", "floor" or "bare", the period, the ticks a second, the ideal and
// their ratio.
// kvirl_bench.wine_timer runs it on a private X server.

#include <windows.h>

#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/floor/FloorWindow.h"
#include "bench/window/TickRate.h"
#include "tests/support/ProgramWindow.h"
#include "window/TickTimer.h"

namespace {

// Lets the window settle at its period before the count starts, as the benchmark does.
constexpr std::chrono::milliseconds kSettle(300);

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

int Refuse() {
    std::fprintf(stderr, "usage: kvirl_timer_ticks [--floor | --bare] PERIOD_MS SECONDS\n");
    return EXIT_FAILURE;
}

void Print(const char* what, int period, double perSecond) {
    const double ideal = 1000.0 / period;
    std::printf("%s %d %.1f %.1f %.3f\n", what, period, perSecond, ideal, perSecond / ideal);
}

// The wake-ups of a periodic auto-reset waitable timer, counted by a thread that does nothing
// else. It asks for a high-resolution timer and takes a plain one when that is refused for any
// reason, where Timer1 takes the plain one only when the system refuses the flag itself
// (ERROR_INVALID_PARAMETER, a Windows older than 1803) and otherwise fails.
int CountBareLoop(int period, int seconds) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    const LARGE_INTEGER due{.QuadPart = -10'000LL * period};
    if (timer == nullptr || !SetWaitableTimer(timer, &due, period, nullptr, nullptr, FALSE)) {
        std::fprintf(stderr, "kvirl_timer_ticks: no waitable timer (error %lu)\n", GetLastError());
        return EXIT_FAILURE;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point settled = Clock::now() + kSettle;
    while (Clock::now() < settled) WaitForSingleObject(timer, INFINITE);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(seconds);
    long long wakeUps = 0;
    while (Clock::now() < end) {
        if (WaitForSingleObject(timer, INFINITE) != WAIT_OBJECT_0) return EXIT_FAILURE;
        ++wakeUps;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    CloseHandle(timer);
    Print("bare", period, static_cast<double>(wakeUps) / elapsed);
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool floor = !arguments.isEmpty() && arguments.first() == QLatin1String("--floor");
    const bool bare = !arguments.isEmpty() && arguments.first() == QLatin1String("--bare");
    if (floor || bare) arguments.removeFirst();
    bool periodRead = false;
    bool secondsRead = false;
    const int period = arguments.value(0).toInt(&periodRead);
    const int seconds = arguments.value(1).toInt(&secondsRead);
    if (arguments.size() != 2 || !periodRead || !secondsRead || period < 1 || seconds < 1) {
        return Refuse();
    }
    if (bare) return CountBareLoop(period, seconds);

    std::unique_ptr<kvirl::testing::ProgramWindow> program;
    std::unique_ptr<kvirl::floor::FloorWindow> floorWindow;
    std::unique_ptr<kvirl::bench::TickRate> ticks;
    QWidget* window = nullptr;
    if (floor) {
        floorWindow = std::make_unique<kvirl::floor::FloorWindow>(period);
        ticks = std::make_unique<kvirl::bench::TickRate>(floorWindow->Timer());
        window = floorWindow.get();
    } else {
        program = std::make_unique<kvirl::testing::ProgramWindow>();
        const kvirl::Controls& controls = program->window.controls();
        // As a settled change of the bar, which the window takes as the new period.
        controls.vScroll1->setValue(period);
        ticks = std::make_unique<kvirl::bench::TickRate>(*controls.timer1);
        window = &program->window;
    }
    window->show();
    QTimer::singleShot(kSettle, Qt::PreciseTimer, ticks.get(), [&] { ticks->Restart(); });
    QTimer::singleShot(kSettle + std::chrono::seconds(seconds), Qt::PreciseTimer, ticks.get(), [&] {
        Print(floor ? "floor" : "kvirl", period, ticks->PerSecond());
        QApplication::quit();
    });
    QApplication::exec();
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
