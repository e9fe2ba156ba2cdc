// Layer geometry on a full A4 page at 600 dpi (4961 x 7016, 32-bit): the
// refit every moved or re-read layer goes through, against a memcpy of the
// layer's bytes; and a 0.1 rad smoothed turn of the layer, against
// CImage32::DrawRotated of the same picture into an image of the turned
// size. Both run in the same process, so the ratios compare across machines.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "support/MemcpyReference.h"
#include "util/SmallMath.h"

namespace {

constexpr int32_t kPageW = 4961;
constexpr int32_t kPageH = 7016;
constexpr double kAngle = 0.1;

// White paper with dark lines every 8 pixels both ways.
const kiln::CImage32& Page()
{
    static kiln::CImage32 page = [] {
        kiln::CImage32 p(kPageW, kPageH);
        for (int32_t y = 0; y < kPageH; ++y) {
            uint32_t* row = p.PixelPtr(0, y);
            for (int32_t x = 0; x < kPageW; ++x)
                row[x] = (x % 8 == 0 || y % 8 == 0) ? 0xff202020u : 0xffffffffu;
        }
        return p;
    }();
    return page;
}

void MakeLayer(kiln::CMangaLayer& layer)
{
    layer.kind = kiln::TLayerKind::Bits32;
    layer.prop.ofsx = 0;
    layer.prop.ofsy = 0;
    layer.pixels32.CopyFromImage(Page());
    layer.ResizeMipmap();
}

void BM_ShiftAndFitA4(benchmark::State& state)
{
    kiln::CMangaLayer layer;
    MakeLayer(layer);
    for (auto _ : state) {
        layer.ShiftAndFit(0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kPageW } * kPageH * 4);
}
BENCHMARK(BM_ShiftAndFitA4)->Unit(benchmark::kMillisecond);

void BM_MemcpyA4(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kPageW } * kPageH * 4);
}
BENCHMARK(BM_MemcpyA4)->Unit(benchmark::kMillisecond);

void BM_RotateA4(benchmark::State& state)
{
    kiln::CMangaLayer layer;
    for (auto _ : state) {
        state.PauseTiming();
        MakeLayer(layer);
        state.ResumeTiming();
        layer.Rotate(kAngle, true, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}
BENCHMARK(BM_RotateA4)->Unit(benchmark::kMillisecond);

void BM_DrawRotatedA4(benchmark::State& state)
{
    double w = 0.0, h = 0.0;
    kiln::RotatedBoundingSize(kiln::NRECT(0, 0, kPageW, kPageH), kAngle, w, h);
    kiln::CImage32 turned(static_cast<int32_t>(w + 4), static_cast<int32_t>(h + 4));
    for (auto _ : state) {
        turned.Fill(0);
        turned.DrawRotated(Page(), kAngle, 1.0, true, nullptr, kPageW / 2, kPageH / 2);
        benchmark::DoNotOptimize(turned.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}
BENCHMARK(BM_DrawRotatedA4)->Unit(benchmark::kMillisecond);

} // namespace
