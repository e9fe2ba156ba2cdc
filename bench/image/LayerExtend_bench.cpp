// Extending and shrinking a 1-bit layer by 3 and 64 pixels: an A4 page at
// 600 dpi of line art and a solid one, through DilateTile1 and ErodeTile1,
// beside the 8-bit operations on the same pages and a memcpy of the 1-bit
// layer's bytes in the same run.
#include <benchmark/benchmark.h>

#include "support/InkedPage.h"
#include "support/MemcpyReference.h"

#include "image/CImageTile.h"
#include "image/DilateErodeTile1.h"
#include "image/DilateMask8.h"
#include "image/ErodeMask8.h"

namespace {

using kiln::CImageTile1;
using kiln::CImageTile8;

// Measures filters that grow or shrink a layer in place, on 1-bit and 8-bit tiles holding the same
// picture. Each registration names a filter and a page, which BM_Layer1 or BM_Layer8 hands to
// RunLayer. RunLayer filters its own copy, because the pages from ThePages are built once and
// shared by all the runs.
constexpr size_t kBitBytes = size_t { (inked_page::kWidth + 7) / 8 } * inked_page::kHeight;

// The line art as set bits (1-bit) and 255 (8-bit), or the solid page.
struct Pages {
    CImageTile1 art1, solid1;
    CImageTile8 art8, solid8;
    Pages()
    {
        kiln::CImageTile32 page;
        inked_page::Draw(page);
        const int32_t w = page.Width(), h = page.Height();
        for (CImageTile1* bits : { &art1, &solid1 })
            bits->Resize(w, h);
        for (CImageTile8* values : { &art8, &solid8 })
            values->Resize(w, h);
        // A whole number of 128-pixel tiles, so the size divides by 8 without remainder and the
        // bit row covers every pixel of the value row.
        std::vector<uint32_t> row(static_cast<size_t>(page.TilesAcross()) * 128);
        std::vector<uint8_t> bits(row.size() / 8), values(row.size());
        for (int32_t y = 0; y < h; ++y) {
            page.ReadRow(row.data(), 0, y, w);
            // The loop below only ORs bits in, so ink from the row above would remain without
            // this. The values are assigned outright and need no clearing.
            std::fill(bits.begin(), bits.end(), 0);
            for (int32_t x = 0; x < w; ++x) {
                const bool ink = row[static_cast<size_t>(x)] == inked_page::kBlack;
                // Lowest bit first: x = 10 sets bit 2 of byte 1, adding 4.
                bits[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(ink << (x % 8));
                values[static_cast<size_t>(x)] = ink ? 255 : 0;
            }
            art1.WriteRow(bits.data(), 0, y, w);
            art8.WriteRow(values.data(), 0, y, w);
        }
        solid1.Fill(1);
        solid8.Fill(255);
    }
};

const Pages& ThePages()
{
    // Built on the first call, which RunLayer makes before its loop, so drawing the pages isn't
    // timed.
    static const Pages pages;
    return pages;
}

// The layer is restored from the page before each pass.
template <class Tiles>
void RunLayer(
    benchmark::State& state, bool (*filter)(Tiles&, int32_t, kiln::ProgressCallback), const Tiles Pages::*page)
{
    const Tiles& source = ThePages().*page;
    Tiles layer;
    for (auto _ : state) {
        state.PauseTiming();
        // Without a fresh copy the second pass at 3 pixels would extend a layer already extended
        // by 3. The copying stays outside the timing.
        layer.Assign(source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(filter(layer, static_cast<int32_t>(state.range(0)), nullptr));
    }
}

void BM_Layer1(benchmark::State& state, bool (*filter)(CImageTile1&, int32_t, kiln::ProgressCallback),
    const CImageTile1 Pages::*page)
{
    RunLayer(state, filter, page);
}
void BM_Layer8(benchmark::State& state, bool (*filter)(CImageTile8&, int32_t, kiln::ProgressCallback),
    const CImageTile8 Pages::*page)
{
    RunLayer(state, filter, page);
}

// Reported as BM_Layer1/Extend1Art/3 and /64; the number is the distance that RunLayer reads from
// range(0).
BENCHMARK_CAPTURE(BM_Layer1, Extend1Art, kiln::DilateTile1, &Pages::art1)
    ->Arg(3)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Layer1, Shrink1Art, kiln::ErodeTile1, &Pages::art1)
    ->Arg(3)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Layer1, Extend1Solid, kiln::DilateTile1, &Pages::solid1)
    ->Arg(3)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Layer1, Shrink1Solid, kiln::ErodeTile1, &Pages::solid1)
    ->Arg(3)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
// Same picture and distances as the 1-bit runs, so Extend8Art/64 pairs with Extend1Art/64.
BENCHMARK_CAPTURE(BM_Layer8, Extend8Art, kiln::DilateMask8, &Pages::art8)
    ->Arg(3)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Layer8, Shrink8Art, kiln::ErodeMask8, &Pages::art8)
    ->Arg(3)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Layer8, Extend8Solid, kiln::DilateMask8, &Pages::solid8)
    ->Arg(3)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Layer8, Shrink8Solid, kiln::ErodeMask8, &Pages::solid8)
    ->Arg(3)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);

void BM_MemcpyLayer1(benchmark::State& state)
{
    // Rows are rounded up to whole bytes: 4961 pixels take 621. The 8-bit layers hold about eight
    // times as much, so this reference fits the BM_Layer1 runs only.
    MemcpyBytes(state, kBitBytes);
}
BENCHMARK(BM_MemcpyLayer1)->Unit(benchmark::kMillisecond);

} // namespace
