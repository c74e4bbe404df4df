// The window's share of one timer tick: the form object through the real view onto the real
// controls, on the offscreen platform; without and with the repaint that the tick causes. The
// floor window, which only swaps four pictures in a label, is measured the same way beside it.

#include <benchmark/benchmark.h>

#include "bench/window/BenchWindow.h"

namespace kvirl::bench {
namespace {

constexpr int kWarmUpTicks = 64;

template <typename Window>
void Ticks(benchmark::State& state) {
    const bool repaint = state.range(0) != 0;
    BenchWindow<Window> bench;
    for (int i = 0; i < kWarmUpTicks; ++i) {
        bench.Tick();
        bench.Flush();
    }
    PaintCounter paints(bench.Widget());
    for (auto _ : state) {
        bench.Tick();
        if (repaint) bench.Flush();
    }
    bench.Flush();
    const auto ticks = static_cast<double>(state.iterations());
    state.counters["paints/tick"] = static_cast<double>(paints.paints) / ticks;
    state.counters["px/tick"] = static_cast<double>(paints.pixels) / ticks;
    state.counters["window_paints/tick"] = static_cast<double>(paints.windowPaints) / ticks;
    state.SetItemsProcessed(state.iterations());
}

void BM_KvirlTick(benchmark::State& state) {
    Ticks<KvirlWindow>(state);
}
BENCHMARK(BM_KvirlTick)->Arg(0)->Arg(1)->ArgName("repaint");

void BM_FloorTick(benchmark::State& state) {
    Ticks<FloorWindow>(state);
}
BENCHMARK(BM_FloorTick)->Arg(0)->Arg(1)->ArgName("repaint");

// A tick after the bar has taken a new period, as when the speed changes between every two
// ticks; with the repaint.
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
