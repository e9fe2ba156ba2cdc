// The gradation's writers over a whole A4 page at 600 dpi (4961 x 7016),
// linear and radial, into an empty 32-bit and 8-bit layer image, beside
// pixman's linear and radial gradients of two stops composited into an
// a8r8g8b8 image of the same size in the same run.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cmath>
#include <memory>
#include <vector>

#include "commands/GradientFill.h"
#include "image/CImageTile.h"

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

void BM_PixmanGradient(benchmark::State& state, bool radial)
{
    std::vector<uint32_t> bits(size_t { kPageW } * kPageH);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageW, kPageH, bits.data(), kPageW * 4);
    const TGradientParam p = Drag(0);
    const pixman_gradient_stop_t stops[2]
        = { { 0, { 0, 0, 0, 0xffff } }, { pixman_fixed_1, { 0xffff, 0xffff, 0xffff, 0xffff } } };
    pixman_image_t* gradient;
    if (radial) {
        const pixman_point_fixed_t centre = { pixman_int_to_fixed(p.x0), pixman_int_to_fixed(p.y0) };
        const double dx = p.x1 - p.x0, dy = p.y1 - p.y0;
        gradient = pixman_image_create_radial_gradient(
            &centre, &centre, 0, pixman_double_to_fixed(std::sqrt(dx * dx + dy * dy)), stops, 2);
    } else {
        const pixman_point_fixed_t a = { pixman_int_to_fixed(p.x0), pixman_int_to_fixed(p.y0) };
        const pixman_point_fixed_t b = { pixman_int_to_fixed(p.x1), pixman_int_to_fixed(p.y1) };
        gradient = pixman_image_create_linear_gradient(&a, &b, stops, 2);
    }
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, gradient, nullptr, target, 0, 0, 0, 0, 0, 0, kPageW, kPageH);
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

} // namespace
