// The window's share of one timer tick: the form object through the real view onto the real
// controls, on the offscreen platform. The floor window, which only swaps four pictures in a
// label, is measured the same way beside it.
//
//   BM_*Tick, repaint 0       the tick alone;
//   BM_*Tick, repaint 1       the tick, then the event loop, ticks back to back as at the
//                             fastest period: Kvirl's repaints are paced to the screen, so most
//                             of its ticks paint nothing; the floor's paint every time;
//   BM_*PaintedTick           the tick and its paint, the ticks a refresh interval apart so that
//                             every one of them is painted; the pause is not timed.

#include <benchmark/benchmark.h>

#include <QScreen>
#include <chrono>

#include "bench/window/BenchWindow.h"

namespace kvirl::bench {
namespace {

constexpr int kWarmUpTicks = 64;

template <typename Window>
void WarmUp(BenchWindow<Window>& bench) {
    for (int i = 0; i < kWarmUpTicks; ++i) {
        bench.Tick();
        bench.Flush();
    }
}

void ReportPaints(benchmark::State& state, const PaintCounter& paints) {
    const auto ticks = static_cast<double>(state.iterations());
    state.counters["paints/tick"] = static_cast<double>(paints.paints) / ticks;
    state.counters["px/tick"] = static_cast<double>(paints.pixels) / ticks;
    state.counters["window_paints/tick"] = static_cast<double>(paints.windowPaints) / ticks;
    state.SetItemsProcessed(state.iterations());
}

template <typename Window>
void Ticks(benchmark::State& state) {
    const bool repaint = state.range(0) != 0;
    state.counters["repaint"] = static_cast<double>(repaint);
    BenchWindow<Window> bench;
    WarmUp(bench);
    PaintCounter paints(bench.Widget());
    for (auto _ : state) {
        bench.Tick();
        if (repaint) bench.Flush();
    }
    bench.Flush();
    ReportPaints(state, paints);
}

template <typename Window>
void PaintedTicks(benchmark::State& state) {
    BenchWindow<Window> bench;
    WarmUp(bench);
    const auto refresh = std::chrono::nanoseconds(
        static_cast<long>(1e9 / bench.Widget().screen()->refreshRate()) + 1'000'000);
    PaintCounter paints(bench.Widget());
    for (auto _ : state) {
        QTest::qSleep(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(refresh).count()));
        const auto start = std::chrono::steady_clock::now();
        bench.Tick();
        bench.Flush();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPaints(state, paints);
}

void BM_KvirlTick(benchmark::State& state) {
    Ticks<KvirlWindow>(state);
}
BENCHMARK(BM_KvirlTick)->Arg(0)->Arg(1)->ArgName("repaint");

void BM_FloorTick(benchmark::State& state) {
    Ticks<FloorWindow>(state);
}
BENCHMARK(BM_FloorTick)->Arg(0)->Arg(1)->ArgName("repaint");

void BM_KvirlPaintedTick(benchmark::State& state) {
    PaintedTicks<KvirlWindow>(state);
}
BENCHMARK(BM_KvirlPaintedTick)->Iterations(300)->UseManualTime();

void BM_FloorPaintedTick(benchmark::State& state) {
    PaintedTicks<FloorWindow>(state);
}
BENCHMARK(BM_FloorPaintedTick)->Iterations(300)->UseManualTime();

// A tick after the bar has taken a new period, as when the speed changes between every two
// ticks; with the event loop after each.
void BM_KvirlTickAfterSpeedChange(benchmark::State& state) {
    BenchWindow<KvirlWindow> bench;
    QScrollBar* bar = bench.ControlsOf().vScroll1;
    int period = 1;
    for (auto _ : state) {
        period = period % 120 + 1;
        bar->setValue(period);
        bench.Tick();
        bench.Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KvirlTickAfterSpeedChange);

}  // namespace
}  // namespace kvirl::bench
