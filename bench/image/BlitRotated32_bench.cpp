// The turned and scaled blit of text balloons and vector objects: a
// 2000 x 2000 picture drawn turned by 30 degrees into a 2000 x 2000 image,
// nearest and bilinear. Reference in the same run: the canvas view's own
// turned blit (CImage32::DrawRotated) over the same images.
#include <benchmark/benchmark.h>

#include <cmath>

#include "image/BlitRotated32.h"
#include "image/CImage32.h"

namespace {

constexpr int32_t kSide = 2000;
const double kAngle = std::acos(-1.0) / 6;

// Partly transparent dots on a grid, so the bilinear mix meets every case.
const kiln::CImage32& Picture()
{
    static kiln::CImage32 picture = [] {
        kiln::CImage32 p(kSide, kSide);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                p.SetPixel(x, y, (x % 7 == 0 || y % 5 == 0) ? 0x80203040u : 0xffffffffu);
        return p;
    }();
    return picture;
}

void BM_BlitRotated32(benchmark::State& state)
{
    const bool bilinear = state.range(0) != 0;
    kiln::CImage32 dest(kSide, kSide);
    dest.Fill(0xff808080u);
    for (auto _ : state) {
        kiln::BlitRotated32(dest, Picture(), kAngle, 1.0, bilinear, nullptr, kSide / 2, kSide / 2);
        benchmark::DoNotOptimize(dest.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_BlitRotated32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BlitRotated32Reference(benchmark::State& state)
{
    const bool smooth = state.range(0) != 0;
    kiln::CImage32 dest(kSide, kSide);
    dest.Fill(0xff808080u);
    for (auto _ : state) {
        dest.DrawRotated(Picture(), kAngle, 1.0, smooth, nullptr, kSide / 2, kSide / 2);
        benchmark::DoNotOptimize(dest.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_BlitRotated32Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
