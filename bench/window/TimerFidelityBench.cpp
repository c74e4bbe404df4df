// Ticks a window receives per second from its own running timer, as a share of the ideal, with
// the event loop running and painting as in the program: Kvirl's window at the period set
// through its speed bar, and the floor window at the same period beside it. Kvirl's repaints
// are paced to the screen, so at the fast end its ticks can only be counted here, in the
// process. scripts/bench runs it under Xvfb, where the program's other figures are taken too.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <chrono>

#include "bench/floor/FloorWindow.h"
#include "bench/window/BenchWindow.h"
#include "bench/window/TickRate.h"
#include "tests/support/ProgramWindow.h"
#include "window/TickTimer.h"

namespace kvirl::bench {
namespace {

void RunEventLoopFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for the benchmark's seconds and reports the rate of the timer's ticks
// between the first and the last of them, so that a fraction of a period at either end does not
// count; and how often the window's busiest widget painted, per second and per tick.
template <typename Timer>
void MeasureTicks(benchmark::State& state, QWidget& window, Timer& timer, int period) {
    const auto seconds = std::chrono::seconds(state.range(1));
    state.counters["period_ms"] = period;
    state.counters["seconds"] = static_cast<double>(seconds.count());
    window.show();
    TickRate ticks(timer);
    PaintCounter paints(window);
    for (auto _ : state) {
        // Lets the window settle at the new period before the count starts.
        RunEventLoopFor(std::chrono::milliseconds(300));
        ticks.Restart();
        paints.Reset();
        RunEventLoopFor(seconds);
        state.SetIterationTime(static_cast<double>(ticks.ElapsedNs()) / 1e9);
    }
    const double elapsedMs = static_cast<double>(ticks.ElapsedNs()) / 1e6;
    const double busiest = static_cast<double>(paints.BusiestWidgetPaints());
    state.counters["ticks/s"] = ticks.PerSecond();
    state.counters["ideal/s"] = 1000.0 / period;
    state.counters["ratio"] = ticks.PerSecond() * period / 1000.0;
    state.counters["paints/s"] = busiest * 1000.0 / elapsedMs;
    state.counters["paints/tick"] =
        ticks.Ticks() > 0 ? busiest / static_cast<double>(ticks.Ticks()) : 0;
    state.counters["refresh_hz"] = window.screen()->refreshRate();
}

void BM_KvirlTimerFidelity(benchmark::State& state) {
    const int period = static_cast<int>(state.range(0));
    testing::ProgramWindow program;
    const Controls& controls = program.window.controls();
    // As a settled change of the bar, which the window takes as the new period.
    controls.vScroll1->setValue(period);
    MeasureTicks(state, program.window, *controls.timer1, period);
}

void BM_FloorTimerFidelity(benchmark::State& state) {
    const int period = static_cast<int>(state.range(0));
    floor::FloorWindow window(period);
    MeasureTicks(state, window, window.Timer(), period);
}

BENCHMARK(BM_KvirlTimerFidelity)
    ->ArgsProduct({{1, 10, 80, 120}, {10}})
    ->ArgNames({"period_ms", "seconds"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_FloorTimerFidelity)
    ->ArgsProduct({{1, 10, 80, 120}, {10}})
    ->ArgNames({"period_ms", "seconds"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kvirl::bench
