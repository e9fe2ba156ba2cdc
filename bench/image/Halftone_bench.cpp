// Building a halftone screen, done whenever the screen settings change, for
// the cell sides of the disc path (16 and up). Reference in the same run: a
// memcpy of one 600 dpi B4 page of 8-bit grey (6000 x 8600 bytes), the
// cheapest thing the program does to a whole page.
#include <benchmark/benchmark.h>

#include "support/MemcpyReference.h"

#include "image/CHalftoneData.h"

namespace {

void BM_HalftoneBuild(benchmark::State& state)
{
    kiln::CHalftoneData screen;
    const int32_t side = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        screen.Build(side);
        benchmark::DoNotOptimize(screen.GetLevelCell(64));
    }
}
BENCHMARK(BM_HalftoneBuild)->DenseRange(16, 60, 4)->Unit(benchmark::kMillisecond);

void BM_HalftoneTestPixel(benchmark::State& state)
{
    kiln::CHalftoneData screen;
    screen.Build(7);
    for (auto _ : state) {
        int32_t ink = 0;
        for (int32_t y = 0; y < 256; ++y)
            for (int32_t x = 0; x < 256; ++x)
                ink += screen.TestPixel(x, y, (x + y) & 255);
        benchmark::DoNotOptimize(ink);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_HalftoneTestPixel);

void BM_ReferenceMemcpyPage8(benchmark::State& state)
{
    MemcpyBytes(state, size_t(6000) * 8600);
}
BENCHMARK(BM_ReferenceMemcpyPage8)->Unit(benchmark::kMillisecond);

} // namespace
