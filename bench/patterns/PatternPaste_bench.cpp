// The pattern paste renderers over a 4096 x 4096 destination of each
// renderer's own depth, unrotated and rotated with smoothing, against
// pixman compositing the same repeated pattern (normal repeat, nearest
// unrotated and bilinear rotated, as the renderer samples, OVER) through
// the same transform into a 32-bit image of that size, in the same run.
// The counter s_px is the time a destination pixel.
//
// The 32-bit paste and pixman meet two bases: opaque white (a page) and
// translucent (a layer holding paint of every alpha, where each write
// divides by the resulting alpha); pixman's is the premultiplied copy of
// the same pixels. A translucent base grows more opaque with each paste,
// so both sides put it back between passes, outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <pixman.h>

#include "image/CDither.h"
#include "image/CImageTile.h"
#include "patterns/PatternPaste.h"
#include "support/TranslucentPixels.h"

namespace {

using namespace kiln;

constexpr int32_t kSide = 4096;
constexpr int32_t kPattern = 300;
constexpr int32_t kMagnification = 2;
constexpr double kAngle = 0.5;

// A dotted tone with soft edges, in colour, as ink and as bits.
uint8_t ToneValue(int32_t x, int32_t y)
{
    const int32_t dx = x % 25 - 12, dy = y % 25 - 12;
    const int32_t r2 = dx * dx + dy * dy;
    return r2 <= 36 ? 255 : (r2 >= 64 ? 0 : static_cast<uint8_t>((64 - r2) * 9));
}

template <class Tile> void MakePattern(Tile& pattern)
{
    pattern.Resize(kPattern, kPattern);
    for (int32_t y = 0; y < kPattern; ++y)
        for (int32_t x = 0; x < kPattern; ++x) {
            const uint8_t v = ToneValue(x, y);
            if constexpr (Tile::kIs32)
                pattern.SetPixel(x, y, v ? (uint32_t { v } << 24 | 0x203080u) : 0u);
            else if constexpr (Tile::kIs8)
                pattern.SetPixel(x, y, v);
            else
                pattern.SetPixel(x, y, v >= 128 ? 1 : 0);
        }
}

TPatternPasteInfo PasteInfo(bool rotated)
{
    TPatternPasteInfo info;
    info.magnification = kMagnification;
    info.positionX = 17;
    info.positionY = 5;
    info.angle = rotated ? kAngle : 0;
    info.smooth = rotated;
    return info;
}

void PerPixel(benchmark::State& state)
{
    // Seconds a pixel, shown with its prefix (for example 1.4n).
    state.counters["s_px"] = benchmark::Counter(static_cast<double>(kSide) * kSide,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The base of both 32-bit sides, straight: white, or translucent.
std::vector<uint32_t> Base(bool translucent)
{
    return translucent ? TranslucentImage(kSide, kSide, false)
                       : std::vector<uint32_t>(static_cast<size_t>(kSide) * kSide, 0xFFFFFFFFu);
}

// Arguments: rotated with smoothing (0/1), translucent base (0/1).
void BM_RenderPatternPaste32(benchmark::State& state)
{
    CImageTile32 pattern, dest;
    MakePattern(pattern);
    dest.Resize(kSide, kSide);
    const bool translucent = state.range(1) != 0;
    const std::vector<uint32_t> base = Base(translucent);
    LoadTiles(dest, base);
    const TPatternPasteInfo info = PasteInfo(state.range(0) != 0);
    CDither dither;
    for (auto _ : state) {
        if (translucent) {
            state.PauseTiming();
            LoadTiles(dest, base);
            state.ResumeTiming();
        }
        RenderPatternPaste32(
            &dest, nullptr, nullptr, NRECT(0, 0, kSide, kSide), nullptr, pattern, kPattern, kPattern, info, dither);
        benchmark::DoNotOptimize(dest.GetPixel(kSide - 1, kSide - 1));
    }
    PerPixel(state);
}
BENCHMARK(BM_RenderPatternPaste32)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "rotated", "translucent" })
    ->Unit(benchmark::kMillisecond);

void BM_RenderPatternPaste8(benchmark::State& state)
{
    CImageTile8 pattern, dest;
    MakePattern(pattern);
    dest.Resize(kSide, kSide);
    dest.Fill(0);
    const TPatternPasteInfo info = PasteInfo(state.range(0) != 0);
    CDither dither;
    for (auto _ : state) {
        RenderPatternPaste8(
            nullptr, &dest, nullptr, NRECT(0, 0, kSide, kSide), nullptr, pattern, kPattern, kPattern, info, dither);
        benchmark::DoNotOptimize(dest.GetPixel(kSide - 1, kSide - 1));
    }
    PerPixel(state);
}
BENCHMARK(BM_RenderPatternPaste8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderPatternPaste1(benchmark::State& state)
{
    CImageTile1 pattern, dest;
    MakePattern(pattern);
    dest.Resize(kSide, kSide);
    dest.Fill(0);
    const TPatternPasteInfo info = PasteInfo(state.range(0) != 0);
    for (auto _ : state) {
        RenderPatternPaste1(
            nullptr, nullptr, &dest, NRECT(0, 0, kSide, kSide), nullptr, pattern, kPattern, kPattern, info);
        benchmark::DoNotOptimize(dest.GetPixel(kSide - 1, kSide - 1));
    }
    PerPixel(state);
}
BENCHMARK(BM_RenderPatternPaste1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same pattern premultiplied, repeated and transformed by pixman: the
// transform maps destination to pattern pixels, as the renderers step.
// Arguments as the 32-bit paste's.
void BM_PixmanRepeat(benchmark::State& state)
{
    std::vector<uint32_t> source(static_cast<size_t>(kPattern) * kPattern);
    for (int32_t y = 0; y < kPattern; ++y)
        for (int32_t x = 0; x < kPattern; ++x) {
            const uint32_t a = ToneValue(x, y);
            source[static_cast<size_t>(y) * kPattern + x]
                = a << 24 | (0x20 * a / 255) << 16 | (0x30 * a / 255) << 8 | (0x80 * a / 255);
        }
    const bool rotated = state.range(0) != 0, translucent = state.range(1) != 0;
    std::vector<uint32_t> base = Base(translucent);
    std::transform(base.begin(), base.end(), base.begin(), Premultiplied);
    std::vector<uint32_t> target = base;
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPattern, kPattern, source.data(), kPattern * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, target.data(), kSide * 4);
    const double angle = rotated ? kAngle : 0.0;
    const double c = std::cos(-angle) / kMagnification, sn = std::sin(-angle) / kMagnification;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(c);
    t.matrix[0][1] = pixman_double_to_fixed(-sn);
    t.matrix[1][0] = pixman_double_to_fixed(sn);
    t.matrix[1][1] = pixman_double_to_fixed(c);
    t.matrix[0][2] = pixman_double_to_fixed(17.0);
    t.matrix[1][2] = pixman_double_to_fixed(5.0);
    pixman_image_set_transform(s, &t);
    pixman_image_set_repeat(s, PIXMAN_REPEAT_NORMAL);
    // Unrotated, the renderer takes the nearest pattern pixel.
    pixman_image_set_filter(s, rotated ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        if (translucent) {
            state.PauseTiming();
            std::copy(base.begin(), base.end(), target.begin());
            state.ResumeTiming();
        }
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(target.back());
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    PerPixel(state);
}
BENCHMARK(BM_PixmanRepeat)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "rotated", "translucent" })
    ->Unit(benchmark::kMillisecond);

} // namespace
