/*
 * Fills a filter's area with noise that mixes two colours or two 8-bit values. Render draws one
 * grid of random bytes per octave, sums the interpolated samples of all grids at each pixel,
 * clamps the sum to 0 to 255 and uses it as the mixing weight. The grids are drawn one after
 * another from a single seeded sequence, because the order of draws fixes the pattern. Only then
 * do the rows run in parallel bands, which share the finished grids.
 */
#include "filters/CloudNoise.h"

#include <algorithm>
#include <vector>

#include "filters/FilterBands.h"
#include "filters/FilterKernel.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "platform/Random.h"
#include "util/Progress.h"

namespace kiln {

namespace {

uint32_t g_cloudSeed = 0;

constexpr int32_t kCloudOctaves = 6;
constexpr int32_t kSandOctaves = 8;

// The smallest power of two not below the larger side, and how many
// doublings from 1 reach it plus one.
TNoiseOctaves Octaves(int32_t w, int32_t h, bool sand)
{
    const int64_t larger = std::max(w, h);
    int64_t size = 1;
    int32_t q = 1;
    // A larger side of 300 ends with size 512 and q 10, so the count is then cut to 6 for clouds
    // or 8 for sand. As q starts at 1, the division by the count below is never by zero.
    while (size < larger) {
        size *= 2;
        ++q;
    }
    TNoiseOctaves octaves;
    octaves.count = std::min(q, sand ? kSandOctaves : kCloudOctaves);
    const int64_t base = size < 256 ? 128 : size < 512 ? 256 : 512;
    // The coarsest grid has 2 points a side up to size 512, then grows with the area: size 1024
    // gives 4.
    int64_t n = std::max<int64_t>(size / base, 1) * 2;
    // Sand gives each octave the same weight, 62 when there are eight; clouds halve it each time,
    // 255, 127, 63 and so on, so coarse shapes dominate.
    int32_t amplitude = sand ? 2 * (255 / octaves.count) : 255;
    for (int32_t o = 0; o < octaves.count; ++o) {
        octaves.side[o] = static_cast<int32_t>(n);
        octaves.amplitude[o] = amplitude;
        // A 16.16 step that spreads the n - 1 cells between grid points over size pixels. With n 2
        // and size 512 it is 128, so pixel 511 lies at 65408, still short of the last point at
        // 65536.
        octaves.step[o] = static_cast<int32_t>((n * 65536 - 65536) / size);
        n *= 2;
        if (!sand)
            amplitude /= 2;
    }
    return octaves;
}

void BuildGrid(CImage8& grid, int32_t n, int32_t amplitude, RandomSequence& draws)
{
    grid.Resize(n, n);
    // Filling a grid that did not get its full size would run past its pixels.
    if (grid.width != n || grid.height != n)
        return;
    for (int32_t y = 0; y < n; ++y) {
        uint8_t* row = grid.Data() + static_cast<size_t>(y) * static_cast<size_t>(n);
        // Values centre on about 128: with amplitude 62 a remainder of 0 gives 159 and one of 61
        // gives 98. Amplitude 0 is handled apart because a remainder by zero is undefined.
        for (int32_t x = 0; x < n; ++x)
            row[x] = static_cast<uint8_t>(amplitude == 0 ? 128 : 128 + amplitude / 2 - draws.Next() % amplitude);
    }
}

// Bilinear mix of four cells, with tx and ty from 0 to 255. The last weight is what the other
// three leave of 255, so rounding never shifts the brightness: at 128, 128 the weights are 63, 63,
// 64 and 65. At 0, 0 the result is exactly g00.
uint32_t Weighted(uint32_t g00, uint32_t g10, uint32_t g01, uint32_t g11, uint32_t tx, uint32_t ty)
{
    const uint32_t w00 = (256 - tx) * (255 - ty) >> 8;
    const uint32_t w10 = (tx + 1) * (255 - ty) >> 8;
    const uint32_t w01 = (256 - tx) * ty >> 8;
    const uint32_t w11 = 255 - w00 - w10 - w01;
    return (g00 * w00 + g10 * w10 + g01 * w01 + g11 * w11) / 255;
}

// Adds (sample - 128) of one octave to sums[0 .. count - 1], the pixels
// from offset `first` of the area's row `row`.
void AddOctaveRow(
    const CImage8& grid, int32_t step, int32_t first, int32_t row, int32_t count, std::vector<int32_t>& sums)
{
    const int64_t v = int64_t { row } * step;
    const int64_t lastX = (int64_t { first } + count - 1) * step;
    const int32_t n = grid.width;
    // The loop below reads the next column and row without checks. The position only grows along
    // the row, so testing the last pixel covers the whole run.
    if ((v >> 16) + 1 >= n || (lastX >> 16) + 1 >= n || grid.height != n) {
        // Near the grid's far edge the cells beyond read as 0.
        for (int32_t i = 0; i < count; ++i) {
            uint8_t out = 0;
            SampleNoiseGrid(grid, static_cast<int32_t>((int64_t { first } + i) * step), static_cast<int32_t>(v), out);
            sums[static_cast<size_t>(i)] += out - 128;
        }
        return;
    }
    const uint8_t* top = grid.Data() + static_cast<size_t>(v >> 16) * static_cast<size_t>(n);
    const uint8_t* bottom = top + n;
    const auto ty = static_cast<uint32_t>((v >> 8) & 255);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t u = (int64_t { first } + i) * step;
        const auto ix = static_cast<size_t>(u >> 16);
        const auto tx = static_cast<uint32_t>((u >> 8) & 255);
        sums[static_cast<size_t>(i)]
            += static_cast<int32_t>(Weighted(top[ix], top[ix + 1], bottom[ix], bottom[ix + 1], tx, ty)) - 128;
    }
}

// v is the weight of a: 255 gives a, 0 gives b, and 51 turns channels 200 and 100 into 120. The
// result is opaque whatever alpha a and b carry.
uint32_t Mix32(uint32_t a, uint32_t b, uint32_t v)
{
    const auto channel
        = [&](int shift) { return (((a >> shift) & 0xffu) * v + ((b >> shift) & 0xffu) * (255 - v)) / 255 << shift; };
    return 0xff000000u | channel(16) | channel(8) | channel(0);
}

uint8_t Mix8(uint32_t a, uint32_t b, uint32_t v)
{
    return static_cast<uint8_t>(((a & 0xffu) * v + (b & 0xffu) * (255 - v)) / 255);
}

template <class Tiles, class Colour> bool Render(TFilterScope& scope, Tiles& target, bool sand, Colour colour)
{
    const NRECT& area = scope.area;
    // A sequence of its own, inline, gives the shared sequence's draws from
    // the same seed at a fraction of the cost: the finest sand grid alone
    // takes a quarter of a billion.
    RandomSequence draws(g_cloudSeed);
    // Scale and grids come from the unclipped area, so the pattern does not change when part of it
    // lies outside the image.
    const TNoiseOctaves octaves = Octaves(area.width, area.height, sand);
    std::vector<CImage8> grids(static_cast<size_t>(octaves.count));
    for (int32_t o = 0; o < octaves.count; ++o) {
        BuildGrid(grids[static_cast<size_t>(o)], octaves.side[o], octaves.amplitude[o], draws);
        ReportProgressCount(scope.progress, o, octaves.count);
    }
    // Pixels outside the image would be dropped by the writes; the noise
    // stays anchored at the area's corner.
    const TFilterSpan span = ClipFilterArea(area, target.Width(), target.Height());
    if (span.Empty())
        return true;
    const int32_t len = span.x1 - span.x0;
    // The grids are only read from here on, so the rows run in bands of
    // tile rows on the pool, each worker with rows of its own.
    struct Scratch {
        std::vector<int32_t> sums;
        std::vector<uint8_t> masks;
        std::vector<typename Tiles::RowCell> out;
    };
    std::vector<Scratch> scratches(static_cast<size_t>(FilterWorkers(scope)));
    constexpr int32_t side = Tiles::kTileSide;
    const int32_t firstBand = span.y0 / side;
    // Bands follow tile rows so that no two workers write the same tile. If the side is 128, rows
    // 100 to 299 touch bands 0 to 2, three in all.
    return RunBands(
        scope, (span.y1 - 1) / side - firstBand + 1, 0.0,
        [&](int32_t band, int32_t worker) {
            Scratch& s = scratches[static_cast<size_t>(worker)];
            // Sized on a worker's first band and reused after; len is at least 1 here, so empty
            // means not yet sized.
            if (s.sums.empty()) {
                s.sums.resize(static_cast<size_t>(len));
                s.masks.resize(static_cast<size_t>(len));
                s.out.resize(static_cast<size_t>(target.TilesAcross()) * Tiles::kPieceCells);
            }
            std::vector<int32_t>& sums = s.sums;
            CFilterMaskRow maskRow(scope);
            const int32_t yEnd = std::min(span.y1, (firstBand + band + 1) * side);
            for (int32_t y = std::max(span.y0, (firstBand + band) * side); y < yEnd; ++y) {
                // Each octave adds its sample less 128, so the sum starts at mid-grey. Octaves can
                // push it out of range, as 128 + 127 + 63 = 318, hence the clamp before the colour
                // is mixed.
                std::fill(sums.begin(), sums.end(), 128);
                for (int32_t o = 0; o < octaves.count; ++o)
                    AddOctaveRow(
                        grids[static_cast<size_t>(o)], octaves.step[o], span.x0 - area.x, y - area.y, len, sums);
                if (scope.mask) {
                    maskRow.Read(s.masks.data(), span.x0, span.x1, y);
                    for (int32_t i = 0; i < len; ++i) {
                        const uint8_t m = s.masks[static_cast<size_t>(i)];
                        const auto v = static_cast<uint32_t>(std::clamp(sums[static_cast<size_t>(i)], 0, 255));
                        if (m != 0)
                            target.BlendPixel(span.x0 + i, y, colour(v), m);
                    }
                } else {
                    // This buffer spans the full image width and is indexed by image x, unlike
                    // sums and masks, which start at span.x0.
                    auto* out = s.out.data();
                    target.ReadRow(out, span.x0, y, len);
                    for (int32_t i = 0; i < len; ++i)
                        out[span.x0 + i]
                            = colour(static_cast<uint32_t>(std::clamp(sums[static_cast<size_t>(i)], 0, 255)));
                    target.WriteRow(out, span.x0, y, len);
                }
            }
        },
        100.0);
    return true;
}

} // namespace

// Render takes the seed when it starts, and it stays until set again, so equal renders in a row
// repeat the same noise.
void SetCloudSeed(uint32_t seed)
{
    g_cloudSeed = seed;
}

uint32_t CloudSeed()
{
    return g_cloudSeed;
}

TNoiseOctaves CloudOctaves(int32_t w, int32_t h)
{
    return Octaves(w, h, false);
}

TNoiseOctaves SandOctaves(int32_t w, int32_t h)
{
    return Octaves(w, h, true);
}

// Uses the same weights as the fast loop in AddOctaveRow, so no seam shows where that switches
// paths. Position 98304 is cell 1 with fraction 128, halfway to cell 2.
void SampleNoiseGrid(const CImage8& grid, int32_t x, int32_t y, uint8_t& out)
{
    const int32_t ix = x >> 16, iy = y >> 16;
    const auto tx = static_cast<uint32_t>((x >> 8) & 255), ty = static_cast<uint32_t>((y >> 8) & 255);
    out = static_cast<uint8_t>(Weighted(grid.GetPixel(ix, iy), grid.GetPixel(ix + 1, iy), grid.GetPixel(ix, iy + 1),
        grid.GetPixel(ix + 1, iy + 1), tx, ty));
}

bool RenderCloud32(TFilterScope& scope, CImageTile32& target, uint32_t colourA, uint32_t colourB)
{
    return Render(scope, target, false, [=](uint32_t v) { return Mix32(colourA, colourB, v); });
}

bool RenderSand32(TFilterScope& scope, CImageTile32& target, uint32_t colourA, uint32_t colourB)
{
    return Render(scope, target, true, [=](uint32_t v) { return Mix32(colourA, colourB, v); });
}

bool RenderCloud8(TFilterScope& scope, CImageTile8& target, uint32_t valueA, uint32_t valueB)
{
    return Render(scope, target, false, [=](uint32_t v) { return Mix8(valueA, valueB, v); });
}

bool RenderSand8(TFilterScope& scope, CImageTile8& target, uint32_t valueA, uint32_t valueB)
{
    return Render(scope, target, true, [=](uint32_t v) { return Mix8(valueA, valueB, v); });
}

} // namespace kiln
