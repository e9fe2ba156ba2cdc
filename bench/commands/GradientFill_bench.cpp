// The gradation's writers over a whole A4 page at 600 dpi (4961 x 7016),
// linear and radial, into an empty 32-bit and 8-bit layer image, beside
// pixman's linear and radial gradients of two stops composited into an
// a8r8g8b8 image of the same size in the same run.
//
// The foreground faded out is a blend: the 32-bit writer lays it over an
// opaque white layer and over a translucent one (paint of every alpha,
// where each write divides by the resulting alpha), beside pixman laying
// a gradient from the colour to clear OVER the premultiplied copy of the
// same base. The blend leaves the layer more opaque, so both sides put the
// base back between passes, outside the timing.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "commands/GradientFill.h"
#include "image/CImageTile.h"
#include "support/TranslucentPixels.h"

namespace {

using namespace kiln;

constexpr int32_t kPageW = 4961;
constexpr int32_t kPageH = 7016;

TGradientParam Drag(uint8_t shape)
{
    TGradientParam p;
    p.x0 = kPageW / 4;
    p.y0 = kPageH / 3;
    p.x1 = kPageW * 3 / 4;
    p.y1 = kPageH * 2 / 3;
    p.shape = shape;
    return p;
}

template <class Tile> void RunFill(benchmark::State& state, uint8_t shape)
{
    Tile image;
    image.Resize(kPageW, kPageH);
    const TGradientParam p = Drag(shape);
    // pixman's target exists before its timing: so do the tiles here.
    image.Fill(0);
    for (auto _ : state) {
        bool done;
        if constexpr (Tile::kIs32)
            done = GradientFill32(image, nullptr, NRECT(0, 0, kPageW, kPageH), p, 0xff000000u, 0xffffffffu, nullptr);
        else
            done = GradientFill8(image, nullptr, NRECT(0, 0, kPageW, kPageH), p, 255, 0, nullptr);
        benchmark::DoNotOptimize(done);
    }
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}

void BM_Gradient32(benchmark::State& state, uint8_t shape)
{
    RunFill<CImageTile32>(state, shape);
}
void BM_Gradient8(benchmark::State& state, uint8_t shape)
{
    RunFill<CImageTile8>(state, shape);
}

constexpr uint32_t kFaded = 0xff3060a0u;

// pixman's gradient of two stops, by shape.
pixman_image_t* PixmanGradient(bool radial, const pixman_gradient_stop_t (&stops)[2])
{
    const TGradientParam p = Drag(0);
    if (radial) {
        const pixman_point_fixed_t centre = { pixman_int_to_fixed(p.x0), pixman_int_to_fixed(p.y0) };
        const double dx = p.x1 - p.x0, dy = p.y1 - p.y0;
        return pixman_image_create_radial_gradient(
            &centre, &centre, 0, pixman_double_to_fixed(std::sqrt(dx * dx + dy * dy)), stops, 2);
    }
    const pixman_point_fixed_t a = { pixman_int_to_fixed(p.x0), pixman_int_to_fixed(p.y0) };
    const pixman_point_fixed_t b = { pixman_int_to_fixed(p.x1), pixman_int_to_fixed(p.y1) };
    return pixman_image_create_linear_gradient(&a, &b, stops, 2);
}

void BM_PixmanGradient(benchmark::State& state, bool radial)
{
    std::vector<uint32_t> bits(size_t { kPageW } * kPageH);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageW, kPageH, bits.data(), kPageW * 4);
    const pixman_gradient_stop_t stops[2]
        = { { 0, { 0, 0, 0, 0xffff } }, { pixman_fixed_1, { 0xffff, 0xffff, 0xffff, 0xffff } } };
    pixman_image_t* gradient = PixmanGradient(radial, stops);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, gradient, nullptr, target, 0, 0, 0, 0, 0, 0, kPageW, kPageH);
        benchmark::DoNotOptimize(bits.data());
    }
    pixman_image_unref(gradient);
    pixman_image_unref(target);
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}

// The base of the faded blends, straight: opaque white or translucent.
std::vector<uint32_t> FadeBase(bool translucent)
{
    return translucent ? TranslucentImage(kPageW, kPageH, false)
                       : std::vector<uint32_t>(size_t { kPageW } * kPageH, 0xffffffffu);
}

// Argument: translucent base (0/1).
void BM_GradientFaded32(benchmark::State& state, uint8_t shape)
{
    CImageTile32 image;
    image.Resize(kPageW, kPageH);
    const std::vector<uint32_t> base = FadeBase(state.range(0) != 0);
    LoadTiles(image, base);
    TGradientParam p = Drag(shape);
    p.colours = 1;
    for (auto _ : state) {
        state.PauseTiming();
        LoadTiles(image, base);
        state.ResumeTiming();
        const bool done = GradientFill32(image, nullptr, NRECT(0, 0, kPageW, kPageH), p, kFaded, 0, nullptr);
        benchmark::DoNotOptimize(done);
    }
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}

// Argument: translucent base (0/1).
void BM_PixmanFaded(benchmark::State& state, bool radial)
{
    std::vector<uint32_t> base = FadeBase(state.range(0) != 0);
    std::transform(base.begin(), base.end(), base.begin(), Premultiplied);
    std::vector<uint32_t> bits = base;
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageW, kPageH, bits.data(), kPageW * 4);
    const auto channel = [](int shift) { return static_cast<uint16_t>((kFaded >> shift & 255) * 257); };
    const pixman_gradient_stop_t stops[2] = { { 0, { channel(16), channel(8), channel(0), 0xffff } },
        { pixman_fixed_1, { channel(16), channel(8), channel(0), 0 } } };
    pixman_image_t* gradient = PixmanGradient(radial, stops);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(base.begin(), base.end(), bits.begin());
        state.ResumeTiming();
        pixman_image_composite32(PIXMAN_OP_OVER, gradient, nullptr, target, 0, 0, 0, 0, 0, 0, kPageW, kPageH);
        benchmark::DoNotOptimize(bits.data());
    }
    pixman_image_unref(gradient);
    pixman_image_unref(target);
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}

BENCHMARK_CAPTURE(BM_Gradient32, linear, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Gradient8, linear, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixmanGradient, linear, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Gradient32, radial, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Gradient8, radial, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixmanGradient, radial, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientFaded32, linear, 0)->ArgName("translucent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixmanFaded, linear, false)->ArgName("translucent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientFaded32, radial, 1)->ArgName("translucent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixmanFaded, radial, true)->ArgName("translucent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
