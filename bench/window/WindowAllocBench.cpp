// Calls into the C allocator per tick after warm-up, counted by the interposed malloc of
// kvirl_malloc_counter; for the program's window and for the floor window beside it.
//
//   repaint 0   the tick alone, from a window with nothing left to repaint;
//   repaint 1   the ticks 1 ms apart with the event loop after each, as at the fastest period.
//               Kvirl's repaints are paced to the screen, so most of its ticks paint nothing;
//               the first ticks after a paint mark the window dirty again, which allocates
//               Qt's regions for the next paint, and so the allocations are also counted per
//               repaint and, apart, on the ticks that come more than a whole cycle of the four
//               frames after the last paint (the fifth tick without a paint and those after it).

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/window/BenchWindow.h"
#include "tests/support/MallocCounter.h"

namespace kvirl::bench {
namespace {

// Enough for every frame and the label's text to have been shown and painted.
constexpr int kWarmUpTicks = 256;
// After this many ticks without a paint the display has gone through all four frames, and the
// regions Qt keeps for the next paint hold everything the ticks mark dirty.
constexpr long kFrameCycle = 4;

struct Allocated {
    std::size_t allocations = 0;
    std::size_t bytes = 0;
    long ticks = 0;

    void Add(const testing::AllocationScope& scope) {
        allocations += scope.Allocations();
        bytes += scope.Bytes();
        ++ticks;
    }
    double PerTick() const { return ticks == 0 ? 0 : static_cast<double>(allocations) / ticks; }
    double BytesPerTick() const { return ticks == 0 ? 0 : static_cast<double>(bytes) / ticks; }
};

template <typename Window>
void CountAllocations(benchmark::State& state, BenchWindow<Window>& bench) {
    const bool repaint = state.range(0) != 0;
    state.counters["repaint"] = static_cast<double>(repaint);
    for (int i = 0; i < kWarmUpTicks; ++i) {
        bench.Tick();
        bench.Flush();
    }
    bench.Settle();
    PaintCounter paints(bench.Widget());
    Allocated all;
    Allocated steady;
    std::size_t largest = 0;
    long ticksSincePaint = 0;
    for (auto _ : state) {
        if (repaint) bench.WaitForNextTick();
        const long paintsBefore = paints.paints;
        testing::AllocationScope scope;
        bench.Tick();
        if (repaint) bench.Flush();
        all.Add(scope);
        ticksSincePaint = paints.paints == paintsBefore ? ticksSincePaint + 1 : 0;
        if (ticksSincePaint > kFrameCycle) steady.Add(scope);
        largest = std::max(largest, scope.Bytes());
    }
    bench.Flush();
    state.counters["allocs/tick"] = all.PerTick();
    state.counters["bytes/tick"] = all.BytesPerTick();
    state.counters["max_bytes_in_a_tick"] = static_cast<double>(largest);
    state.counters["paints/tick"] =
        static_cast<double>(paints.paints) / static_cast<double>(state.iterations());
    // Per repaint of the window, counted by its busiest widget.
    const long repaints = paints.BusiestWidgetPaints();
    state.counters["allocs/repaint"] =
        repaints == 0 ? 0 : static_cast<double>(all.allocations) / static_cast<double>(repaints);
    state.counters["steady_ticks"] = static_cast<double>(steady.ticks);
    state.counters["allocs/steady_tick"] = steady.PerTick();
}

void BM_KvirlTickAllocations(benchmark::State& state) {
    state.counters["rightward"] = static_cast<double>(state.range(1));
    BenchWindow<KvirlWindow> bench;
    if (state.range(1) != 0) bench.ControlsOf().command2->click();
    CountAllocations(state, bench);
}
BENCHMARK(BM_KvirlTickAllocations)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"repaint", "rightward"})
    ->Iterations(3'000);

void BM_FloorTickAllocations(benchmark::State& state) {
    BenchWindow<FloorWindow> bench;
    CountAllocations(state, bench);
}
BENCHMARK(BM_FloorTickAllocations)->Arg(0)->Arg(1)->ArgName("repaint")->Iterations(3'000);

}  // namespace
}  // namespace kvirl::bench
