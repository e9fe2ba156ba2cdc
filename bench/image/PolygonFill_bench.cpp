// Filling a 10,000-vertex wavy disc, anti-aliased with four sub-rows, into a
// 4000 x 4000 image: the path of every vector object drawn with its
// anti-alias property on. Reference in the same run: a plain FillRect of the
// same number of pixels as the polygon covers. Both report pixels per
// second over that count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "image/CFiller.h"
#include "image/CImage32.h"
#include "image/TPolyFillOption.h"

namespace {

constexpr int32_t kSide = 4000;

std::vector<kiln::CVector2<double>> WavyDisc()
{
    std::vector<kiln::CVector2<double>> points;
    const int n = 10000;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / n;
        const double r = 1800.0 + 120.0 * std::sin(23.0 * a);
        points.push_back({ 2000.0 + r * std::cos(a), 2000.0 + r * std::sin(a) });
    }
    return points;
}

// Shoelace area: about the number of pixels the fill covers.
int64_t Area(const std::vector<kiln::CVector2<double>>& p)
{
    double twice = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return static_cast<int64_t>(std::fabs(twice) / 2);
}

void FillWavyDisc(benchmark::State& state, bool antialias, const kiln::CFiller* filler)
{
    const auto shape = WavyDisc();
    kiln::CImage32 image(kSide, kSide);
    image.Fill(0);
    for (auto _ : state) {
        kiln::TPolyFillOption option;
        option.antialias = antialias;
        option.supersample = antialias;
        option.filler = filler;
        image.FillPolygon(shape, 0xFF204060, 255, option);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Area(shape));
}

void BM_PolygonFillAA(benchmark::State& state)
{
    FillWavyDisc(state, true, nullptr);
}
BENCHMARK(BM_PolygonFillAA)->Unit(benchmark::kMillisecond);

void BM_PolygonFillPlain(benchmark::State& state)
{
    FillWavyDisc(state, false, nullptr);
}
BENCHMARK(BM_PolygonFillPlain)->Unit(benchmark::kMillisecond);

void BM_PolygonFillAAGradient(benchmark::State& state)
{
    kiln::CFiller filler;
    filler.AddGradient(0, 0, 0xFF000000, kSide, kSide, 0xFFFFFFFF, 0, 0, 0);
    FillWavyDisc(state, true, &filler);
}
BENCHMARK(BM_PolygonFillAAGradient)->Unit(benchmark::kMillisecond);

void BM_ReferenceFillRectSameCount(benchmark::State& state)
{
    const int64_t pixels = Area(WavyDisc());
    kiln::CImage32 image(kSide, kSide);
    image.Fill(0);
    const int32_t rows = static_cast<int32_t>(pixels / kSide);
    for (auto _ : state) {
        image.FillRect(0, 0, kSide, rows, 0xFF204060);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rows) * kSide);
}
BENCHMARK(BM_ReferenceFillRectSameCount)->Unit(benchmark::kMillisecond);

} // namespace
