// Fill-style colours per pixel, as the polygon fills ask for them
// (CFiller::GetColor, one call per pixel), for a linear, a clamped radial
// and a reduced (bilinear) texture layer. Reference in the same run: a plain
// FillRect of the same 1024 x 1024 pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "image/CFiller.h"
#include "image/CImage32.h"

namespace {

constexpr int32_t kSide = 1024;

void ColourEveryPixel(benchmark::State& state, const kiln::CFiller& filler)
{
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x)
                sum += filler.GetColor(x, y);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_GetColorLinear(benchmark::State& state)
{
    kiln::CFiller filler;
    filler.AddGradient(0, 0, 0xFF000000, 700, 300, 0xFFFFFFFF, 0, 0, 0);
    ColourEveryPixel(state, filler);
}
BENCHMARK(BM_GetColorLinear)->Unit(benchmark::kMillisecond);

// The same colours a row at a time, as the polygon fills take them.
void BM_GetColorRunLinear(benchmark::State& state)
{
    kiln::CFiller filler;
    filler.AddGradient(0, 0, 0xFF000000, 700, 300, 0xFFFFFFFF, 0, 0, 0);
    std::vector<uint32_t> row(kSide);
    for (auto _ : state) {
        for (int32_t y = 0; y < kSide; ++y)
            filler.GetColorRun(0, y, kSide, row.data());
        benchmark::DoNotOptimize(row.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_GetColorRunLinear)->Unit(benchmark::kMillisecond);

void BM_GetColorRadial(benchmark::State& state)
{
    kiln::CFiller filler;
    filler.AddGradient(500, 500, 0xFF000000, 900, 500, 0xFFFFFFFF, 1, 0, 0);
    ColourEveryPixel(state, filler);
}
BENCHMARK(BM_GetColorRadial)->Unit(benchmark::kMillisecond);

void BM_GetColorTexture(benchmark::State& state)
{
    kiln::CFillerInfo layer;
    layer.type = kiln::CFillerInfo::kTypeTexture;
    layer.texture.image.Resize(256, 256);
    layer.texture.image.Fill(0xFF336699);
    kiln::CFiller filler;
    filler.layers.AddNew(nullptr)->CopyFrom(layer);
    filler.SetTransform(0, 0, 0.3);
    ColourEveryPixel(state, filler);
}
BENCHMARK(BM_GetColorTexture)->Unit(benchmark::kMillisecond);

void BM_ReferenceFillRect(benchmark::State& state)
{
    kiln::CImage32 image(kSide, kSide);
    for (auto _ : state) {
        image.FillRect(0, 0, kSide, kSide, 0xFF336699);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ReferenceFillRect)->Unit(benchmark::kMillisecond);

} // namespace
