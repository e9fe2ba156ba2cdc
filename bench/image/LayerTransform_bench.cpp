// The commit of the free transform: a 4000 x 4000 tiled source turned 30
// degrees and scaled 1.2, resampled into a 4000 x 4000 tiled layer by
// MapQuadFrom (32 and 8 bits, nearest and bilinear), beside pixman
// compositing the same pixels held flat through the same affine transform
// and filter with OVER (a8r8g8b8 and a8). Both walk every destination
// pixel; Mpixel/s counts destination pixels. Both sides make a first pass
// before the timing, so their targets are allocated and touched.
//
// 32 bits in two cases: opaque colours onto a clear layer (a drawing
// moved), and translucent colours onto a translucent layer (paint of every
// alpha laid over paint of every alpha, where each write divides by the
// resulting alpha); pixman gets the premultiplied copies of the same
// pixels. The translucent layer grows more opaque with each pass, so both
// sides put it back between passes, outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <pixman.h>

#include "image/CImageTile.h"
#include "image/QuadFill.h"
#include "support/TranslucentPixels.h"

namespace {

using namespace kiln;

constexpr int32_t kSide = 4000;
constexpr double kAngle = std::numbers::pi / 6;
constexpr double kScale = 1.2;

uint32_t Hash(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
}

// Colours for 32 bits, opaque (as a layer holds a drawing) or of alphas
// between 1 and 254; any grey for 8.
std::vector<uint32_t> MakeFlat32(bool translucent)
{
    std::vector<uint32_t> p(static_cast<size_t>(kSide) * kSide);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            const uint32_t h = Hash(x, y);
            p[static_cast<size_t>(y) * kSide + x] = (translucent ? 1 + (h >> 3) % 254 : 255) << 24 | h >> 8;
        }
    return p;
}

const std::vector<uint32_t>& Flat32(bool translucent)
{
    static const std::vector<uint32_t> opaque = MakeFlat32(false), mixed = MakeFlat32(true);
    return translucent ? mixed : opaque;
}

const std::vector<uint8_t>& Flat8()
{
    static std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(static_cast<size_t>(kSide) * kSide);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                p[static_cast<size_t>(y) * kSide + x] = static_cast<uint8_t>(Hash(x, y) >> 13);
        return p;
    }();
    return pixels;
}

const CImageTile32& Tiled32(bool translucent)
{
    static CImageTile32 tiles[2];
    CImageTile32& t = tiles[translucent ? 1 : 0];
    if (t.Width() == 0) {
        t.Resize(kSide, kSide);
        LoadTiles(t, Flat32(translucent));
    }
    return t;
}

const CImageTile8& Tiled8()
{
    static CImageTile8 tiles;
    if (tiles.Width() == 0) {
        tiles.Resize(kSide, kSide);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                tiles.SetPixel(x, y, Flat8()[static_cast<size_t>(y) * kSide + x]);
    }
    return tiles;
}

// The layer's base for 32 bits: none (the clear layer) or translucent.
const std::vector<uint32_t>* Base32(bool translucent)
{
    static const std::vector<uint32_t> base = TranslucentImage(kSide, kSide, false);
    return translucent ? &base : nullptr;
}

void Count(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * int64_t { kSide } * kSide);
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

template <class Tile> void MapQuad(benchmark::State& state, const Tile& source, const std::vector<uint32_t>* base)
{
    Tile layer;
    layer.Resize(kSide, kSide);
    TTransformOption option;
    option.smooth = static_cast<uint8_t>(state.range(0));
    const auto load = [&] {
        if constexpr (Tile::kIs32)
            if (base)
                LoadTiles(layer, *base);
    };
    load();
    TransformQuadFrom(layer, kSide / 2, kSide / 2, kAngle, kScale, kScale, source, option);
    for (auto _ : state) {
        if (base) {
            state.PauseTiming();
            load();
            state.ResumeTiming();
        }
        TransformQuadFrom(layer, kSide / 2, kSide / 2, kAngle, kScale, kScale, source, option);
        benchmark::DoNotOptimize(&layer);
    }
    Count(state);
}

// Arguments: bilinear (0/1), translucent (0/1).
void BM_MapQuadFrom32(benchmark::State& state)
{
    const bool translucent = state.range(1) != 0;
    MapQuad(state, Tiled32(translucent), Base32(translucent));
}

// Argument: bilinear (0/1).
void BM_MapQuadFrom8(benchmark::State& state)
{
    MapQuad(state, Tiled8(), nullptr);
}

// Destination to source: turn back, unscale, about both centres. The
// target starts as base and is put back to it before each pass when
// restore is set.
template <class Pixel>
void PixmanComposite(benchmark::State& state, pixman_format_code_t format, const std::vector<Pixel>& source,
    const std::vector<Pixel>& base, bool restore)
{
    std::vector<Pixel> pixels = base;
    constexpr int stride = kSide * static_cast<int>(sizeof(Pixel));
    pixman_image_t* from = pixman_image_create_bits(
        format, kSide, kSide, reinterpret_cast<uint32_t*>(const_cast<Pixel*>(source.data())), stride);
    pixman_image_t* target
        = pixman_image_create_bits(format, kSide, kSide, reinterpret_cast<uint32_t*>(pixels.data()), stride);
    pixman_f_transform f;
    pixman_f_transform_init_identity(&f);
    pixman_f_transform_translate(&f, nullptr, -kSide / 2.0, -kSide / 2.0);
    pixman_f_transform_rotate(&f, nullptr, std::cos(-kAngle), std::sin(-kAngle));
    pixman_f_transform_scale(&f, nullptr, 1.0 / kScale, 1.0 / kScale);
    pixman_f_transform_translate(&f, nullptr, kSide / 2.0, kSide / 2.0);
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(from, &t);
    pixman_image_set_filter(from, state.range(0) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, target, 0, 0, 0, 0, 0, 0, kSide, kSide);
    for (auto _ : state) {
        if (restore) {
            state.PauseTiming();
            std::copy(base.begin(), base.end(), pixels.begin());
            state.ResumeTiming();
        }
        pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, target, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(pixels.data());
    }
    pixman_image_unref(target);
    pixman_image_unref(from);
    Count(state);
}

std::vector<uint32_t> PremultipliedCopy(const std::vector<uint32_t>& pixels)
{
    std::vector<uint32_t> out(pixels.size());
    std::transform(pixels.begin(), pixels.end(), out.begin(), Premultiplied);
    return out;
}

// Arguments as BM_MapQuadFrom32's.
void BM_Pixman32(benchmark::State& state)
{
    const bool translucent = state.range(1) != 0;
    const std::vector<uint32_t> source = PremultipliedCopy(Flat32(translucent));
    const std::vector<uint32_t> base = translucent ? PremultipliedCopy(*Base32(true))
                                                   : std::vector<uint32_t>(static_cast<size_t>(kSide) * kSide, 0u);
    PixmanComposite(state, PIXMAN_a8r8g8b8, source, base, translucent);
}

void BM_Pixman8(benchmark::State& state)
{
    PixmanComposite(state, PIXMAN_a8, Flat8(), std::vector<uint8_t>(static_cast<size_t>(kSide) * kSide, 0), false);
}

BENCHMARK(BM_MapQuadFrom32)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "bilinear", "translucent" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman32)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "bilinear", "translucent" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapQuadFrom8)->ArgName("bilinear")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman8)->ArgName("bilinear")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
