// Refreshing a layer's seven reduction levels: over a 512 x 512 edit, and
// over a whole A4 600 dpi page (the cache rebuild after a whole-layer
// change). Each beside a memcpy of the base bytes the refresh reads.
//
// Every pixel is painted and partly transparent in places, so no tile is
// uniform and the reductions do their full work.
#include <benchmark/benchmark.h>

#include "support/MemcpyReference.h"

#include <cstdint>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"

namespace {

using kiln::CImageTile32;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;
constexpr int32_t kEdit = 512;

uint32_t PixelAt(int32_t x, int32_t y)
{
    const uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    const uint32_t alpha = ((x / 37 + y / 23) % 4 == 0) ? (h >> 24) : 255u;
    return alpha << 24 | (h & 0x00ffffffu);
}

CImageTile32& Page()
{
    static CImageTile32 page;
    if (page.Width() == 0) {
        page.Resize(kPageW, kPageH);
        for (int32_t r = 0; r < page.TilesDown(); ++r)
            for (int32_t c = 0; c < page.TilesAcross(); ++c) {
                uint32_t* px = page.GetTile(c, r)->Data();
                for (int32_t y = 0; y < 128; ++y)
                    for (int32_t x = 0; x < 128; ++x)
                        px[y * 128 + x] = PixelAt(128 * c + x, 128 * r + y);
            }
    }
    return page;
}

struct Chain {
    kiln::CMangaMipmap32 mip;
    Chain()
    {
        mip.SetBase(&Page());
        mip.Resize();
        mip.Rebuild();
    }
};

// A 512 x 512 edit on the 128 grid, refreshed through all seven levels.
void BM_UpdateRect512(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state) {
        chain.mip.UpdateRect(1024, 2048, kEdit, kEdit, 7);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kEdit } * kEdit * 4);
}

void BM_MemcpyEditBytes(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kEdit } * kEdit * 4);
}

// The whole page refreshed as one rectangle, and rebuilt level by level.
void BM_UpdateRectWholePage(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state) {
        chain.mip.UpdateRect(0, 0, kPageW, kPageH, 7);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kPageW } * kPageH * 4);
}

void BM_RebuildWholePage(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state) {
        chain.mip.Rebuild();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kPageW } * kPageH * 4);
}

void BM_MemcpyPageBytes(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kPageW } * kPageH * 4);
}

BENCHMARK(BM_UpdateRect512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyEditBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateRectWholePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildWholePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPageBytes)->Unit(benchmark::kMillisecond);

} // namespace
