#include <benchmark/benchmark.h>

#include "core/FrameHolder.h"
#include "frames/FramePictures.h"

namespace {

// The window draws all four once at start-up, before it is shown.
void BM_DrawAllFourFrames(benchmark::State& state) {
    for (auto _ : state) {
        for (const kvirl::FrameHolder holder : kvirl::kAllFrameHolders) {
            benchmark::DoNotOptimize(kvirl::DrawFramePicture(holder));
        }
    }
}
BENCHMARK(BM_DrawAllFourFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
