// Calls into the C allocator per tick after warm-up, counted by the interposed malloc of
// kvirl_malloc_counter; without and with the repaint the tick causes, for the program's window
// and for the floor window beside it.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/window/BenchWindow.h"
#include "tests/support/MallocCounter.h"

namespace kvirl::bench {
namespace {

// Enough for every frame and the label's text to have been shown and painted.
constexpr int kWarmUpTicks = 256;

template <typename Window>
void CountAllocations(benchmark::State& state, BenchWindow<Window>& bench) {
    const bool repaint = state.range(0) != 0;
    for (int i = 0; i < kWarmUpTicks; ++i) {
        bench.Tick();
        bench.Flush();
    }
    std::size_t allocations = 0;
    std::size_t bytes = 0;
    std::size_t largest = 0;
    for (auto _ : state) {
        testing::AllocationScope scope;
        bench.Tick();
        if (repaint) bench.Flush();
        allocations += scope.Allocations();
        bytes += scope.Bytes();
        largest = std::max(largest, scope.Bytes());
    }
    bench.Flush();
    const auto ticks = static_cast<double>(state.iterations());
    state.counters["allocs/tick"] = static_cast<double>(allocations) / ticks;
    state.counters["bytes/tick"] = static_cast<double>(bytes) / ticks;
    state.counters["max_bytes_in_a_tick"] = static_cast<double>(largest);
}

void BM_KvirlTickAllocations(benchmark::State& state) {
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
