// The commit of the free transform: a 4000 x 4000 tiled source turned 30
// degrees and scaled 1.2, resampled into a 4000 x 4000 tiled layer by
// MapQuadFrom (32 and 8 bits, nearest and bilinear), beside pixman
// compositing the same pixels held flat through the same affine transform
// and filter with OVER (a8r8g8b8 and a8). Both walk every destination
// pixel; Mpixel/s counts destination pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <pixman.h>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/QuadFill.h"

namespace {

using namespace kiln;

constexpr int32_t kSide = 4000;
constexpr double kAngle = std::numbers::pi / 6;
constexpr double kScale = 1.2;

uint32_t Hash(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
}

// Opaque colours for 32 bits (as a layer holds a drawing), any grey for 8.
const std::vector<uint32_t>& Flat32()
{
    static std::vector<uint32_t> pixels = [] {
        std::vector<uint32_t> p(static_cast<size_t>(kSide) * kSide);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                p[static_cast<size_t>(y) * kSide + x] = 0xff000000u | Hash(x, y) >> 8;
        return p;
    }();
    return pixels;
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

const CImageTile32& Tiled32()
{
    static CImageTile32 tiles;
    if (tiles.Width() == 0) {
        CImage32 image(kSide, kSide);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                image.SetPixel(x, y, Flat32()[static_cast<size_t>(y) * kSide + x]);
        tiles.CopyFromImage(image);
    }
    return tiles;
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

template <class Tile> void MapQuad(benchmark::State& state, const Tile& source)
{
    Tile layer;
    layer.Resize(kSide, kSide);
    TTransformOption option;
    option.smooth = static_cast<uint8_t>(state.range(0));
    for (auto _ : state) {
        TransformQuadFrom(layer, kSide / 2, kSide / 2, kAngle, kScale, kScale, source, option);
        benchmark::DoNotOptimize(&layer);
    }
    state.SetItemsProcessed(state.iterations() * int64_t { kSide } * kSide);
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

void BM_MapQuadFrom32(benchmark::State& state)
{
    MapQuad(state, Tiled32());
}

void BM_MapQuadFrom8(benchmark::State& state)
{
    MapQuad(state, Tiled8());
}

// Destination to source: turn back, unscale, about both centres.
void PixmanComposite(benchmark::State& state, pixman_format_code_t format, void* pixels, int stride)
{
    pixman_image_t* source = pixman_image_create_bits(format, kSide, kSide, static_cast<uint32_t*>(pixels), stride);
    pixman_image_t* target = pixman_image_create_bits(format, kSide, kSide, nullptr, 0);
    pixman_f_transform f;
    pixman_f_transform_init_identity(&f);
    pixman_f_transform_translate(&f, nullptr, -kSide / 2.0, -kSide / 2.0);
    pixman_f_transform_rotate(&f, nullptr, std::cos(-kAngle), std::sin(-kAngle));
    pixman_f_transform_scale(&f, nullptr, 1.0 / kScale, 1.0 / kScale);
    pixman_f_transform_translate(&f, nullptr, kSide / 2.0, kSide / 2.0);
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(source, &t);
    pixman_image_set_filter(source, state.range(0) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(pixman_image_get_data(target));
    }
    pixman_image_unref(target);
    pixman_image_unref(source);
    state.SetItemsProcessed(state.iterations() * int64_t { kSide } * kSide);
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

void BM_Pixman32(benchmark::State& state)
{
    PixmanComposite(state, PIXMAN_a8r8g8b8, const_cast<uint32_t*>(Flat32().data()), kSide * 4);
}

void BM_Pixman8(benchmark::State& state)
{
    PixmanComposite(state, PIXMAN_a8, const_cast<uint8_t*>(Flat8().data()), kSide);
}

// Argument: 0 nearest, 1 bilinear.
BENCHMARK(BM_MapQuadFrom32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapQuadFrom8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
