// The core's share of one timer tick, against a view that does nothing.

#include <benchmark/benchmark.h>

#include "core/Form1.h"

namespace {

// Times Form1's tick handler by calling it directly, once per iteration, with no timer or window
// involved. The view hands what it receives to DoNotOptimize, so the compiler cannot discard the
// work that produced it.
class NoOpView : public kvirl::SpinView {
  public:
    void SetDisplayPicture(kvirl::FrameHolder holder) override { benchmark::DoNotOptimize(holder); }
    void SetPeriodText(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void SetTimerPeriod(std::int32_t ms) override { benchmark::DoNotOptimize(ms); }
    std::int16_t GetSpeedValue() override { return 80; }
};

void BM_CoreTick(benchmark::State& state) {
    state.counters["direction"] = static_cast<double>(state.range(0));
    NoOpView view;
    kvirl::Form1 form(view);
    form.HandleFormLoad();
    // The leftward run keeps the state the load leaves. Load and click both come before the loop,
    // so neither is timed.
    if (state.range(0) == kvirl::Form1::kRightward) form.HandleRightClick();
    for (auto _ : state) {
        form.HandleTimerTick();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoreTick)
    ->Arg(kvirl::Form1::kLeftward)
    ->Arg(kvirl::Form1::kRightward)
    ->ArgName("direction");

}  // namespace
