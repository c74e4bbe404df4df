// Calls into the C allocator per tick after warm-up, counted by the interposed malloc of
// kvirl_malloc_counter; for the program's window and for the floor window beside it. With
// repaint 0 the tick alone; with repaint 1 the event loop runs after each tick, ticks back to
// back, and the ticks that painted nothing (most of Kvirl's, whose repaints are paced to the
// screen) are also counted apart.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/window/BenchWindow.h"
#include "tests/support/MallocCounter.h"

namespace kvirl::bench {
namespace {

// Enough for every frame and the label's text to have been shown and painted.
constexpr int kWarmUpTicks = 256;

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
    PaintCounter paints(bench.Widget());
    Allocated all;
    Allocated unpainted;
    std::size_t largest = 0;
    for (auto _ : state) {
        const long paintsBefore = paints.paints;
        testing::AllocationScope scope;
        bench.Tick();
        if (repaint) bench.Flush();
        all.Add(scope);
        if (paints.paints == paintsBefore) unpainted.Add(scope);
        largest = std::max(largest, scope.Bytes());
    }
    bench.Flush();
    state.counters["allocs/tick"] = all.PerTick();
    state.counters["bytes/tick"] = all.BytesPerTick();
    state.counters["max_bytes_in_a_tick"] = static_cast<double>(largest);
    state.counters["unpainted_ticks"] = static_cast<double>(unpainted.ticks);
    state.counters["allocs/unpainted_tick"] = unpainted.PerTick();
    state.counters["paints/tick"] =
        static_cast<double>(paints.paints) / static_cast<double>(state.iterations());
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
    ->Iterations(20'000);

void BM_FloorTickAllocations(benchmark::State& state) {
    BenchWindow<FloorWindow> bench;
    CountAllocations(state, bench);
}
BENCHMARK(BM_FloorTickAllocations)->Arg(0)->Arg(1)->ArgName("repaint")->Iterations(20'000);

}  // namespace
}  // namespace kvirl::bench
