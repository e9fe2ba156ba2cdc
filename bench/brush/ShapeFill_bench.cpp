// A 1000-vertex polygon filled into an 8000 x 8000 tiled layer at each
// depth, anti-aliased (span ends and four sub-rows) and plain: the fill of
// a brush script's shape on a large page. Reference in the same run: the
// plain 32-bit image's non-zero fill of the same polygon, the scan
// converter the tiled fills share. All report pixels per second over the
// polygon's area.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TPolyFillOption.h"
#include "image/TilePolygonFill.h"

namespace kiln {
namespace {

constexpr int32_t kSide = 8000;
constexpr uint32_t kColour = 0xFF204060;

std::vector<CVector2<double>> WavyDisc()
{
    std::vector<CVector2<double>> points;
    const int n = 1000;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / n;
        const double r = 3600.0 + 240.0 * std::sin(23.0 * a);
        points.push_back({ 4000.0 + r * std::cos(a), 4000.0 + r * std::sin(a) });
    }
    return points;
}

int64_t Area(const std::vector<CVector2<double>>& p)
{
    double twice = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return static_cast<int64_t>(std::fabs(twice) / 2);
}

TPolyFillOption Option(bool antialias)
{
    TPolyFillOption option;
    option.antialias = antialias;
    option.supersample = antialias;
    return option;
}

template <class Tile, class Fill> void FillTile(benchmark::State& state, Fill fill)
{
    const auto shape = WavyDisc();
    auto tile = std::make_unique<Tile>();
    tile->Resize(kSide, kSide);
    for (auto _ : state) {
        TPolyFillOption option = Option(state.range(0) != 0);
        fill(*tile, shape, option);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Area(shape));
}

void BM_Tile32(benchmark::State& state)
{
    FillTile<CImageTile32>(
        state, [](CImageTile32& t, const auto& s, TPolyFillOption& o) { FillPolygonTile32(t, s, kColour, 255, o); });
}
BENCHMARK(BM_Tile32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Tile8(benchmark::State& state)
{
    FillTile<CImageTile8>(
        state, [](CImageTile8& t, const auto& s, TPolyFillOption& o) { FillPolygonTile8(t, s, 200, 255, o); });
}
BENCHMARK(BM_Tile8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Tile1(benchmark::State& state)
{
    FillTile<CImageTile1>(
        state, [](CImageTile1& t, const auto& s, TPolyFillOption& o) { FillPolygonTile1(t, s, 1, 255, o); });
}
BENCHMARK(BM_Tile1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReferenceImage32NonZero(benchmark::State& state)
{
    const auto shape = WavyDisc();
    auto image = std::make_unique<CImage32>(kSide, kSide);
    image->Fill(0);
    for (auto _ : state) {
        TPolyFillOption option = Option(state.range(0) != 0);
        image->FillPolygonNonZero(shape, kColour, 255, option);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Area(shape));
}
BENCHMARK(BM_ReferenceImage32NonZero)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kiln
