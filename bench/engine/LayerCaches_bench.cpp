// A layer's cache refresh as edits drive it: UpdateRect over a 512 x 512
// edit (all seven levels, thumbnail part), and UpdateAllCaches of a whole
// A4 600 dpi 32-bit layer. Each beside a memcpy of the layer bytes it reads.
//
// Every pixel is painted and partly transparent in places, so no tile is
// uniform and the reductions do their full work.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/CMangaLayer.h"
#include "support/MemcpyReference.h"

namespace {

using kiln::CMangaLayer;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;
constexpr int32_t kEdit = 512;

uint32_t PixelAt(int32_t x, int32_t y)
{
    const uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    const uint32_t alpha = ((x / 37 + y / 23) % 4 == 0) ? (h >> 24) : 255u;
    return alpha << 24 | (h & 0x00ffffffu);
}

CMangaLayer& Page()
{
    static CMangaLayer layer;
    if (layer.pixels32.Width() == 0) {
        layer.pixels32.Resize(kPageW, kPageH);
        for (int32_t r = 0; r < layer.pixels32.TilesDown(); ++r)
            for (int32_t c = 0; c < layer.pixels32.TilesAcross(); ++c) {
                uint32_t* px = layer.pixels32.GetTile(c, r)->Data();
                for (int32_t y = 0; y < 128; ++y)
                    for (int32_t x = 0; x < 128; ++x)
                        px[y * 128 + x] = PixelAt(128 * c + x, 128 * r + y);
            }
        layer.ResizeMipmap();
        layer.ResizeThumbnail();
        layer.UpdateAllCaches();
    }
    return layer;
}

void BM_LayerUpdateRect512(benchmark::State& state)
{
    CMangaLayer& layer = Page();
    for (auto _ : state) {
        layer.UpdateRect(1024, 2048, kEdit, kEdit);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kEdit } * kEdit * 4);
}

void BM_MemcpyEditBytes(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kEdit } * kEdit * 4);
}

void BM_LayerUpdateAllCaches(benchmark::State& state)
{
    CMangaLayer& layer = Page();
    for (auto _ : state) {
        layer.UpdateAllCaches();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kPageW } * kPageH * 4);
}

void BM_MemcpyPageBytes(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kPageW } * kPageH * 4);
}

BENCHMARK(BM_LayerUpdateRect512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyEditBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerUpdateAllCaches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPageBytes)->Unit(benchmark::kMillisecond);

} // namespace
