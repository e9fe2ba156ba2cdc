// Rebuilding a selection outline from its mask: an A4 600 dpi mask holding
// a large ellipse (mostly uniform tiles, a long thin edge), and a 1024 x
// 1024 dithered patch (an edge at nearly every pixel). Each beside a memcpy
// of the mask bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/CAnts.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "support/MemcpyReference.h"

namespace {

using kiln::CImageTile8;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;
constexpr int32_t kPatch = 1024;

// Drawn on the first call and kept in a function static, so later runs reuse it; a width of 0
// marks it as not yet drawn.
const CImageTile8& EllipseMask()
{
    static CImageTile8 mask;
    if (mask.Width() == 0) {
        mask.Resize(kPageW, kPageH);
        const double cx = kPageW / 2.0, cy = kPageH / 2.0, rx = kPageW * 0.45, ry = kPageH * 0.45;
        // Sized in whole 128-pixel tiles: 4961 columns take 39 tiles, so 4992 bytes. The entries
        // past kPageW stay 0.
        std::vector<uint8_t> row(static_cast<size_t>(mask.TilesAcross()) * 128);
        for (int32_t y = 0; y < kPageH; ++y) {
            // The 0.5 samples at the pixel's centre, and dividing by the radius makes the ellipse
            // a unit circle. Row 0 gives dy = -3507.5 / 3157.2, about -1.11, whose square already
            // exceeds 1, so the whole row is 0.
            const double dy = (y + 0.5 - cy) / ry;
            std::fill(row.begin(), row.end(), uint8_t { 0 });
            for (int32_t x = 0; x < kPageW; ++x) {
                const double dx = (x + 0.5 - cx) / rx;
                row[x] = dx * dx + dy * dy <= 1.0 ? 255 : 0;
            }
            mask.WriteRow(row.data(), 0, y, kPageW);
        }
    }
    return mask;
}

const CImageTile8& DitheredMask()
{
    static CImageTile8 mask;
    if (mask.Width() == 0) {
        mask.Resize(kPatch, kPatch);
        // The xor with x >> 2 breaks the plain period of 3: in row 0, x = 3 gives 21 and is set,
        // but x = 6 gives 42 ^ 1 = 43 and is not.
        for (int32_t y = 0; y < kPatch; ++y)
            for (int32_t x = 0; x < kPatch; ++x)
                mask.SetPixel(x, y, ((x * 7 + y * 13) ^ (x >> 2)) % 3 == 0 ? 255 : 0);
    }
    return mask;
}

void Outline(benchmark::State& state, const CImageTile8& mask)
{
    kiln::CMangaAnts ants;
    for (auto _ : state) {
        kiln::BuildSelectionOutline(ants, mask);
        benchmark::DoNotOptimize(ants.edges.data());
    }
    // Read after the loop, so it counts the edges the last iteration left.
    state.counters["edges"] = static_cast<double>(ants.edges.size());
    // One byte per mask pixel, the same count the memcpy reference reports.
    state.SetBytesProcessed(state.iterations() * int64_t { mask.Width() } * mask.Height());
}

void BM_OutlineEllipsePage(benchmark::State& state)
{
    // The mask is drawn while this argument is evaluated, before the timed loop starts.
    Outline(state, EllipseMask());
}
void BM_MemcpyPageMask(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kPageW } * kPageH);
}
void BM_OutlineDitheredPatch(benchmark::State& state)
{
    Outline(state, DitheredMask());
}
void BM_MemcpyPatchMask(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kPatch } * kPatch);
}

// Benchmarks run in the order registered, which puts each outline's result next to its memcpy.
BENCHMARK(BM_OutlineEllipsePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPageMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineDitheredPatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPatchMask)->Unit(benchmark::kMillisecond);

} // namespace
