// Whole-image fills and blits of a 4096 x 4096 32-bit image, each beside the
// memset or memcpy that moves the same bytes in the same run: the physical
// ceiling the row loops are measured against.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/CImage32.h"
#include "image/TBltInfo32.h"

namespace {

// Times FillRect and a normal-mode Blt over one square image, and sets a plain byte loop next to
// each. The four benchmarks allocate before the timed loop and finish in SetPixelCounter, so their
// rates share one unit. Inside each loop DoNotOptimize and ClobberMemory make the written pixels
// count as used, so the compiler can't drop the stores.
constexpr int32_t kSide = 4096;
constexpr size_t kBytes = static_cast<size_t>(kSide) * kSide * 4;

void SetPixelCounter(benchmark::State& state)
{
    // Called after the loop, when iterations() holds the total; kIsRate then divides by the
    // elapsed time. One pass adds 4096 * 4096 / 1e6 = 16.78 Mpixel.
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
    // Destination bytes only, 64 MiB a pass; what a blit reads isn't added.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void BM_ImageFillRect(benchmark::State& state)
{
    kiln::CImage32 img(kSide, kSide);
    uint32_t colour = 0xff102030;
    for (auto _ : state) {
        img.FillRect(0, 0, kSide, kSide, colour++);
        benchmark::DoNotOptimize(img.Data());
        benchmark::ClobberMemory();
    }
    SetPixelCounter(state);
}
BENCHMARK(BM_ImageFillRect)->Unit(benchmark::kMillisecond);

void BM_ImageFillReference_memset(benchmark::State& state)
{
    std::vector<uint8_t> buf(kBytes);
    int v = 0;
    for (auto _ : state) {
        std::memset(buf.data(), v++ & 0xff, kBytes);
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    SetPixelCounter(state);
}
BENCHMARK(BM_ImageFillReference_memset)->Unit(benchmark::kMillisecond);

// Layer-like source: opaque, half-transparent and empty pixels mixed, so the
// normal blend takes all of its branches.
void FillLayer(kiln::CImage32& img)
{
    uint32_t* p = img.Data();
    const size_t n = static_cast<size_t>(img.width) * img.height;
    for (size_t i = 0; i < n; ++i) {
        // The test for 7 comes first, so i = 21, divisible by both, is clear. Of 21 pixels in a
        // row 3 are clear, 6 half-transparent and 12 opaque.
        const uint32_t alpha = (i % 7 == 0) ? 0 : (i % 3 == 0 ? 0x80 : 0xff);
        p[i] = (alpha << 24) | static_cast<uint32_t>(i * 2654435761u & 0x00ffffff);
    }
}

void BM_ImageBltNormal(benchmark::State& state)
{
    kiln::CImage32 src(kSide, kSide);
    kiln::CImage32 dst(kSide, kSide);
    FillLayer(src);
    dst.Fill(0xffffffff);
    kiln::TBltInfo32 info;
    info.op = kiln::BltOp::Normal;
    info.opacity = 200;
    for (auto _ : state) {
        // dst isn't reset, so only the first pass blends over white and later ones over the
        // previous result. The source alphas stay the same throughout.
        dst.Blt(&info, 0, 0, src);
        benchmark::DoNotOptimize(dst.Data());
        benchmark::ClobberMemory();
    }
    SetPixelCounter(state);
}
BENCHMARK(BM_ImageBltNormal)->Unit(benchmark::kMillisecond);

void BM_ImageBltReference_memcpy(benchmark::State& state)
{
    std::vector<uint8_t> src(kBytes, 1);
    std::vector<uint8_t> dst(kBytes, 2);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    SetPixelCounter(state);
}
BENCHMARK(BM_ImageBltReference_memcpy)->Unit(benchmark::kMillisecond);

} // namespace
