// The window's share of one timer tick: the form object through the real view onto the real
// controls, on the offscreen platform. The floor window, which only swaps four pictures in a
// label, is measured the same way beside it. Only the tick and the events after it are timed.
//
//   BM_*Tick, repaint 0       the tick alone, from a window with nothing left to repaint;
//   BM_*Tick, repaint 1       the ticks 1 ms apart with the event loop after each, as at the
//                             fastest period: Kvirl's repaints are paced to the screen, so most
//                             of its ticks paint nothing, while the floor's paint every time;
//   BM_*PaintedTick           the ticks a refresh interval apart, so that every one is painted.

#include <benchmark/benchmark.h>

#include <QScreen>
#include <chrono>

#include "bench/window/BenchWindow.h"

namespace kvirl::bench {
namespace {

constexpr int kWarmUpTicks = 64;

// Times what `step` does.
template <typename Step>
void Timed(benchmark::State& state, Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

template <typename Window>
void WarmUp(BenchWindow<Window>& bench) {
    for (int i = 0; i < kWarmUpTicks; ++i) {
        bench.Tick();
        bench.Flush();
    }
    bench.Settle();
}

void ReportPaints(benchmark::State& state, const PaintCounter& paints) {
    const auto ticks = static_cast<double>(state.iterations());
    state.counters["paints/tick"] = static_cast<double>(paints.BusiestWidgetPaints()) / ticks;
    state.counters["px/tick"] = static_cast<double>(paints.pixels) / ticks;
    state.counters["window_paints/tick"] = static_cast<double>(paints.windowPaints) / ticks;
}

template <typename Window>
void Ticks(benchmark::State& state) {
    const bool repaint = state.range(0) != 0;
    state.counters["repaint"] = static_cast<double>(repaint);
    BenchWindow<Window> bench;
    WarmUp(bench);
    PaintCounter paints(bench.Widget());
    for (auto _ : state) {
        if (!repaint) {
            Timed(state, [&] { bench.Tick(); });
            continue;
        }
        bench.WaitForNextTick();
        Timed(state, [&] {
            bench.Tick();
            bench.Flush();
        });
    }
    bench.Flush();
    ReportPaints(state, paints);
}

template <typename Window>
void PaintedTicks(benchmark::State& state) {
    BenchWindow<Window> bench;
    WarmUp(bench);
    const auto refreshMs = static_cast<int>(1000 / bench.Widget().screen()->refreshRate()) + 1;
    PaintCounter paints(bench.Widget());
    for (auto _ : state) {
        QTest::qSleep(refreshMs);
        Timed(state, [&] {
            bench.Tick();
            bench.Flush();
        });
    }
    ReportPaints(state, paints);
}

void BM_KvirlTick(benchmark::State& state) {
    Ticks<KvirlWindow>(state);
}
BENCHMARK(BM_KvirlTick)->Arg(0)->Arg(1)->ArgName("repaint")->Iterations(3'000)->UseManualTime();

void BM_FloorTick(benchmark::State& state) {
    Ticks<FloorWindow>(state);
}
BENCHMARK(BM_FloorTick)->Arg(0)->Arg(1)->ArgName("repaint")->Iterations(3'000)->UseManualTime();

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
