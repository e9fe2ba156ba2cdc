// Region growing and mask post-processing at A4 600 dpi (4961 x 7016):
// FloodFillTile32 of the white between line art and tone, and DilateMask8
// (n 1, 32, 100) and SmoothMaskEdges of the mask that fill gives. Each
// beside a memcpy of the bytes it reads (the 32-bit page, or the 8-bit
// mask) in the same run. The fill also reports its peak memory in MB: the
// heap taken through operator new (seeds, tile objects) at its highest,
// plus the mask's tile pixels, which only grow during a fill.
#include <benchmark/benchmark.h>

#define PW_HEAP_PEAK_DEFINE
#include "../tests/support/HeapPeak.h"
#include "support/InkedPage.h"
#include "support/MemcpyReference.h"

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/DilateMask8.h"
#include "image/FloodFillTile.h"
#include "image/SmoothMaskEdges.h"

namespace {

using kiln::CImageTile32;
using kiln::CImageTile8;

constexpr size_t kPagePixels = size_t { inked_page::kWidth } * inked_page::kHeight;

struct Page {
    CImageTile32 pixels;
    CImageTile8 white;
    Page()
    {
        inked_page::Draw(pixels);
        white.Resize(inked_page::kWidth, inked_page::kHeight);
        kiln::FloodFillTile32(pixels, white, 5, 5, 255, 16, nullptr, nullptr);
    }
};

Page& ThePage()
{
    static Page page;
    return page;
}

void BM_FloodFillTile32(benchmark::State& state)
{
    const Page& page = ThePage();
    int64_t peak = 0;
    for (auto _ : state) {
        CImageTile8 mask;
        mask.Resize(inked_page::kWidth, inked_page::kHeight);
        heap_peak::Scope heap;
        benchmark::DoNotOptimize(kiln::FloodFillTile32(page.pixels, mask, 5, 5, 255, 16, nullptr, nullptr));
        peak = heap.Peak() + int64_t { mask.CountTiles() } * 128 * 128;
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPagePixels * 4));
}
BENCHMARK(BM_FloodFillTile32)->Unit(benchmark::kMillisecond);

void BM_MemcpyPage32(benchmark::State& state)
{
    MemcpyBytes(state, kPagePixels * 4);
}
BENCHMARK(BM_MemcpyPage32)->Unit(benchmark::kMillisecond);

void BM_DilateMask8(benchmark::State& state)
{
    const Page& page = ThePage();
    CImageTile8 mask;
    for (auto _ : state) {
        state.PauseTiming();
        mask.Assign(page.white);
        state.ResumeTiming();
        benchmark::DoNotOptimize(kiln::DilateMask8(mask, static_cast<int32_t>(state.range(0)), nullptr));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPagePixels));
}
BENCHMARK(BM_DilateMask8)->Arg(1)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_SmoothMaskEdges(benchmark::State& state)
{
    const Page& page = ThePage();
    CImageTile8 mask;
    for (auto _ : state) {
        state.PauseTiming();
        mask.Assign(page.white);
        state.ResumeTiming();
        benchmark::DoNotOptimize(kiln::SmoothMaskEdges(mask, mask.GetTileBounds()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPagePixels));
}
BENCHMARK(BM_SmoothMaskEdges)->Unit(benchmark::kMillisecond);

void BM_MemcpyMask8(benchmark::State& state)
{
    MemcpyBytes(state, kPagePixels);
}
BENCHMARK(BM_MemcpyMask8)->Unit(benchmark::kMillisecond);

} // namespace
