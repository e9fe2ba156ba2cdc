// Undo snapshots of a whole A4 600 dpi 32-bit layer with every tile
// allocated: packing it with LZ4 (what an undo record of a full-layer edit
// costs) and unpacking it back into a live layer (what the undo costs),
// beside a memcpy of the same tile bytes from tile to tile, and into a new
// block.
//
// Two contents: line art (black anti-aliased strokes on a clear ground,
// most tiles clear or nearly so) and noise (no tile compresses).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"

namespace {

using kiln::CImageTile32;
using kiln::CTilePacker32;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;
constexpr int64_t kTileBytes = 128 * 128 * 4;

// A soft black disc of radius 2.5 at (cx, cy), kept at the highest alpha.
void Dab(CImageTile32& layer, double cx, double cy)
{
    for (int32_t y = int32_t(cy) - 3; y <= int32_t(cy) + 3; ++y) {
        for (int32_t x = int32_t(cx) - 3; x <= int32_t(cx) + 3; ++x) {
            const double edge = 2.5 - std::hypot(x - cx, y - cy);
            if (edge <= -1.0 || x < 0 || y < 0 || x >= kPageW || y >= kPageH)
                continue;
            const uint32_t alpha = edge >= 0.0 ? 255u : static_cast<uint32_t>(255 * (edge + 1.0));
            if (alpha > (layer.GetPixel(x, y) >> 24))
                layer.SetPixel(x, y, alpha << 24);
        }
    }
}

void MakeLineArt(CImageTile32& layer)
{
    std::mt19937 rng(5);
    for (int stroke = 0; stroke < 600; ++stroke) {
        const double x0 = rng() % kPageW, y0 = rng() % kPageH;
        const double angle = (rng() % 6283) / 1000.0, length = 100 + rng() % 900;
        for (double t = 0; t < length; t += 1.0)
            Dab(layer, x0 + t * std::cos(angle), y0 + t * std::sin(angle));
    }
}

void MakeNoise(CImageTile32& layer)
{
    std::mt19937 rng(9);
    for (int32_t r = 0; r < layer.TilesDown(); ++r)
        for (int32_t c = 0; c < layer.TilesAcross(); ++c) {
            uint32_t* p = layer.GetTile(c, r)->Data();
            for (int32_t i = 0; i < 128 * 128; ++i)
                p[i] = rng();
        }
}

// Arg 0: line art, 1: noise. Every tile allocated, as on a full layer.
const CImageTile32& Layer(int kind)
{
    static CImageTile32 layers[2];
    CImageTile32& layer = layers[kind];
    if (layer.Width() == 0) {
        layer.Resize(kPageW, kPageH);
        for (int32_t r = 0; r < layer.TilesDown(); ++r)
            for (int32_t c = 0; c < layer.TilesAcross(); ++c)
                layer.GetTile(c, r);
        if (kind == 0)
            MakeLineArt(layer);
        else
            MakeNoise(layer);
    }
    return layer;
}

int64_t LayerBytes(const CImageTile32& layer)
{
    return int64_t(layer.CountTiles()) * kTileBytes;
}

const kiln::NRECT kWhole(0, 0, kPageW, kPageH);

// args: noise, pool: 1 packs into the pages earlier streams freed, as
// records after the first do; 0 into fresh pages each time, as
// BM_MemcpyLayerToNewBlock copies into a fresh block (compare like with
// like).
void BM_PackLayerLz4(benchmark::State& state)
{
    const CImageTile32& layer = Layer(int(state.range(0)));
    CTilePacker32::SetPagePool(state.range(1) ? CTilePacker32::kPagePoolBytes : 0);
    CTilePacker32 packer(2);
    for (auto _ : state) {
        packer.Pack(layer, kWhole);
        benchmark::DoNotOptimize(packer.GetData());
    }
    CTilePacker32::SetPagePool(CTilePacker32::kPagePoolBytes);
    state.SetBytesProcessed(state.iterations() * LayerBytes(layer));
    state.counters["packed_per_raw"] = double(packer.GetLength()) / double(LayerBytes(layer));
}

void BM_UnpackLayerLz4(benchmark::State& state)
{
    const CImageTile32& layer = Layer(int(state.range(0)));
    CTilePacker32 packer(2);
    packer.Pack(layer, kWhole);
    CImageTile32 target;
    target.Resize(kPageW, kPageH);
    packer.Unpack(target); // the live layer already has its tiles
    for (auto _ : state) {
        packer.Unpack(target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * LayerBytes(layer));
}

// The reference: every tile's bytes copied into the same tile of a second
// layer.
void BM_MemcpyLayerTiles(benchmark::State& state)
{
    const CImageTile32& layer = Layer(int(state.range(0)));
    CImageTile32 target;
    target.Resize(kPageW, kPageH);
    for (auto _ : state) {
        for (int32_t r = 0; r < layer.TilesDown(); ++r)
            for (int32_t c = 0; c < layer.TilesAcross(); ++c)
                std::memcpy(target.GetTile(c, r)->Data(), layer.FindTile(c, r)->Data(), kTileBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * LayerBytes(layer));
}

// A second reference for packing: a raw copy of the tile bytes into a new
// block, the least any kept snapshot costs, first touch of its pages
// included.
void BM_MemcpyLayerToNewBlock(benchmark::State& state)
{
    const CImageTile32& layer = Layer(int(state.range(0)));
    for (auto _ : state) {
        auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(LayerBytes(layer))));
        uint8_t* at = block;
        for (int32_t r = 0; r < layer.TilesDown(); ++r)
            for (int32_t c = 0; c < layer.TilesAcross(); ++c, at += kTileBytes)
                std::memcpy(at, layer.FindTile(c, r)->Data(), kTileBytes);
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
        std::free(block);
    }
    state.SetBytesProcessed(state.iterations() * LayerBytes(layer));
}

BENCHMARK(BM_PackLayerLz4)
    ->ArgsProduct({ { 0, 1 }, { 1, 0 } })
    ->ArgNames({ "noise", "pool" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackLayerLz4)->Arg(0)->Arg(1)->ArgName("noise")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayerTiles)->Arg(0)->Arg(1)->ArgName("noise")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayerToNewBlock)->Arg(0)->ArgName("noise")->Unit(benchmark::kMillisecond);

} // namespace
