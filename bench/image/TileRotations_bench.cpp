// Turning a full page layer by a quarter turn, beside a tile-by-tile memcpy
// of the same bytes into an allocated layer: the least a turn has to move.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TileRotations.h"

namespace {

using kiln::CImageTile32;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;

// Every tile allocated and every pixel non-zero and different, so the turn
// stores every part of every block.
void FillPage(CImageTile32& layer)
{
    layer.Resize(kPageW, kPageH);
    for (int32_t r = 0; r < layer.TilesDown(); ++r)
        for (int32_t c = 0; c < layer.TilesAcross(); ++c) {
            uint32_t* px = layer.GetTile(c, r)->Data();
            for (int32_t i = 0; i < 128 * 128; ++i)
                px[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u + c * 7u + r * 13u);
        }
}

void BM_TileRotate90CW(benchmark::State& state)
{
    CImageTile32 layer;
    FillPage(layer);
    for (auto _ : state) {
        kiln::Rotate90CW(layer, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kPageW } * kPageH * 4);
}
BENCHMARK(BM_TileRotate90CW)->Unit(benchmark::kMillisecond);

void BM_TileMemcpyReference(benchmark::State& state)
{
    CImageTile32 source;
    FillPage(source);
    CImageTile32 target;
    FillPage(target);
    for (auto _ : state) {
        for (int32_t r = 0; r < source.TilesDown(); ++r)
            for (int32_t c = 0; c < source.TilesAcross(); ++c)
                std::memcpy(target.GetTile(c, r)->Data(), source.FindTile(c, r)->Data(), 128 * 128 * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kPageW } * kPageH * 4);
}
BENCHMARK(BM_TileMemcpyReference)->Unit(benchmark::kMillisecond);

} // namespace
