// Tiled layers at page size: compositing a sparse layer into a screen-sized
// image, rebuilding a full layer's seven reduction levels and copying a
// plain page image into a tiled one. Each beside
// a memcpy of the bytes the operation must at least move.
//
// Layer content is painted-looking: opaque discs with anti-aliased rims on
// a clear ground, so runs of clear and opaque pixels alternate with edges
// as they do on a page of line art.
#include <benchmark/benchmark.h>

#include "support/MemcpyReference.h"

#include <cmath>
#include <cstdint>
#include <random>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "image/TBltInfo32.h"

namespace {

using kiln::CImageTile32;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;
constexpr int32_t kViewW = 1920;
constexpr int32_t kViewH = 1080;

// Paints a few discs into one tile.
void PaintTile(CImageTile32& layer, int32_t c, int32_t r, std::mt19937& rng)
{
    uint32_t* px = layer.GetTile(c, r)->Data();
    for (int disc = 0; disc < 4; ++disc) {
        const double cx = rng() % 128, cy = rng() % 128, radius = 8 + rng() % 48;
        const uint32_t colour = rng() & 0x00ffffffu;
        for (int32_t y = 0; y < 128; ++y) {
            for (int32_t x = 0; x < 128; ++x) {
                const double edge = radius - std::hypot(x - cx, y - cy);
                if (edge <= -1.0)
                    continue;
                const uint32_t alpha = edge >= 0.0 ? 255u : static_cast<uint32_t>(255 * (edge + 1.0));
                uint32_t& p = px[y * 128 + x];
                if (alpha > (p >> 24))
                    p = colour | alpha << 24;
            }
        }
    }
}

// A page-sized layer with `percent` of its tiles painted, chosen at random.
const CImageTile32& Layer(int percent)
{
    static CImageTile32 layers[2];
    static int made[2] = { -1, -1 };
    const int slot = percent == 100 ? 1 : 0;
    if (made[slot] != percent) {
        CImageTile32& layer = layers[slot];
        layer.Resize(kPageW, kPageH);
        std::mt19937 rng(17);
        for (int32_t r = 0; r < layer.TilesDown(); ++r) {
            for (int32_t c = 0; c < layer.TilesAcross(); ++c) {
                if (static_cast<int>(rng() % 100) < percent)
                    PaintTile(layer, c, r, rng);
            }
        }
        made[slot] = percent;
    }
    return layers[slot];
}

kiln::CImage32 View()
{
    kiln::CImage32 view(kViewW, kViewH);
    for (int32_t i = 0; i < kViewW * kViewH; ++i)
        view.Data()[i] = 0xfff0f0f0u;
    return view;
}

// Composites the page area under a 1920 x 1080 view at 1:1 (op 12, or 0 to
// show the cost of reading every row). Args: op, percent of tiles painted.
void BM_CompositeLayerIntoView(benchmark::State& state)
{
    const CImageTile32& layer = Layer(static_cast<int>(state.range(1)));
    kiln::CImage32 view = View();
    kiln::TBltInfo32 info;
    info.op = static_cast<kiln::BltOp>(state.range(0));
    for (auto _ : state) {
        view.BltTile32(&info, 0, 0, layer, 1500, 3000, kViewW, kViewH);
        benchmark::DoNotOptimize(view.Data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kViewW } * kViewH * 4);
}

// The reference: copying the view's bytes once.
void BM_MemcpyViewBytes(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(kViewW) * kViewH * 4);
}

// Rebuilds all seven levels of a page-sized layer with every tile painted.
void BM_RebuildSevenLevels(benchmark::State& state)
{
    CImageTile32& layer = const_cast<CImageTile32&>(Layer(100));
    kiln::CMangaMipmap32 chain;
    chain.SetBase(&layer);
    chain.Resize();
    for (auto _ : state) {
        chain.Rebuild();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { layer.CountTiles() } * 128 * 128 * 4);
}

// The reference: copying the layer's tile bytes once.
void BM_MemcpyLayerBytes(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(Layer(100).CountTiles()) * 128 * 128 * 4);
}

// A page-sized plain image copied into a page-sized tiled one (op 0, as
// a paste does). The tiles exist from the untimed first pass, so the
// figure is the row protocol's own cost, as the reference's target memory
// is already in place.
void BM_BltImageA4(benchmark::State& state)
{
    kiln::CImage32 image(kPageW, kPageH);
    for (int32_t y = 0; y < kPageH; ++y)
        for (int32_t x = 0; x < kPageW; ++x)
            image.Data()[size_t(y) * kPageW + x] = 0xff000000u | uint32_t(x * 31 + y * 17);
    CImageTile32 tiles;
    tiles.Resize(kPageW, kPageH);
    const kiln::TBltInfo32 info;
    tiles.BltImage(info, 0, 0, image);
    for (auto _ : state) {
        tiles.BltImage(info, 0, 0, image);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kPageW } * kPageH * 4);
}

void BM_MemcpyPageBytes(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(kPageW) * kPageH * 4);
}

BENCHMARK(BM_CompositeLayerIntoView)
    ->Args({ 12, 10 })
    ->Args({ 0, 10 })
    ->Args({ 12, 100 })
    ->ArgNames({ "op", "percent" })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyViewBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildSevenLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayerBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BltImageA4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPageBytes)->Unit(benchmark::kMillisecond);

} // namespace
