// Focus lines into the coverage of an A4 page at 600 dpi (4961 x 7016,
// 8 bits), the way the filter's result run draws them, beside cairo filling
// the same wedges (A8 surface, default anti-aliasing) or stroking the same
// one-pixel lines, and a memcpy of the coverage's bytes for scale; all in
// one run. Cases: "Default" is the dialog's start (half-width 10, density
// 0.5: about 1,350 strokes), "Densest" the thinnest, densest lines it
// allows (half-width 1, density 1: about 27,000 strokes); "Full" fills each
// wedge anti-aliased, "Thin" draws the one-pixel preview lines.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "filters/LinePattern.h"
#include "image/CImageTile.h"
#include "platform/Random.h"
#include "support/MemcpyReference.h"
#include "util/SmallMath.h"

namespace {

using namespace kiln;

constexpr int32_t kWidth = 4961;
constexpr int32_t kHeight = 7016;

struct TCase {
    double width;
    double density;
    bool thin;
};

const TCase kDefaultFull { 10.0, 0.5, false };
const TCase kDefaultThin { 10.0, 0.5, true };
const TCase kDensestFull { 1.0, 1.0, false };
const TCase kDensestThin { 1.0, 1.0, true };

TFocusLineParam Record(const TCase& c)
{
    TFocusLineParam p;
    p.width = c.width;
    p.density = c.density;
    p.thinLines = c.thin;
    return p;
}

void Ours(benchmark::State& state, TCase c)
{
    for (auto _ : state) {
        state.PauseTiming();
        CImageTile8 coverage;
        coverage.Resize(kWidth, kHeight);
        TFocusLineParam p = Record(c);
        NRECT area(0, 0, kWidth, kHeight);
        state.ResumeTiming();
        SeedRandom(77);
        DrawFocusLines8(p, &coverage, &area, 1.0, kWidth / 2.0, kHeight / 2.0, 255);
        benchmark::DoNotOptimize(coverage.CountTiles());
    }
}

// The same strokes, from the same formulas and random numbers.
struct TWedge {
    double bx, by, tx, ty, w;
};

std::vector<TWedge> Wedges(const TCase& c)
{
    const TFocusLineParam p = Record(c);
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    const double r = std::hypot(cx, cy);
    const double n = 2.0 * std::numbers::pi * r / p.width * p.density;
    std::vector<TWedge> out;
    SeedRandom(77);
    for (int32_t i = 0; i < n; ++i) {
        const double step = 2.0 * std::numbers::pi / n;
        const double angle = i * step + Random01() * step * p.spacingJitter;
        const double t = std::clamp(1.0 - (1.0 - Random01() * p.lengthJitter) * p.length, 0.0, 1.0);
        const double w = p.width * (Random01() * 3.0 * p.widthJitter + 1.0);
        out.push_back({ cx + std::cos(angle) * r, cy + std::sin(angle) * r, cx + std::cos(angle) * t * r,
            cy + std::sin(angle) * t * r, w });
    }
    return out;
}

void Cairo(benchmark::State& state, TCase c)
{
    const std::vector<TWedge> wedges = Wedges(c);
    for (auto _ : state) {
        state.PauseTiming();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kHeight);
        cairo_t* cr = cairo_create(surface);
        state.ResumeTiming();
        for (const TWedge& s : wedges) {
            if (c.thin) {
                cairo_set_line_width(cr, 1.0);
                cairo_move_to(cr, s.bx, s.by);
                cairo_line_to(cr, s.tx, s.ty);
                cairo_stroke(cr);
            } else {
                const double dx = s.tx - s.bx, dy = s.ty - s.by;
                const double len = std::hypot(dx, dy);
                const double nx = len > 0 ? -dy / len * s.w : 0.0, ny = len > 0 ? dx / len * s.w : 0.0;
                cairo_move_to(cr, s.bx + nx, s.by + ny);
                cairo_line_to(cr, s.tx, s.ty);
                cairo_line_to(cr, s.bx - nx, s.by - ny);
                cairo_close_path(cr);
                cairo_fill(cr);
            }
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        state.PauseTiming();
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        state.ResumeTiming();
    }
}

void Memcpy(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(kWidth) * kHeight);
}

BENCHMARK_CAPTURE(Ours, DefaultFull, kDefaultFull)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Cairo, DefaultFull, kDefaultFull)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, DefaultThin, kDefaultThin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Cairo, DefaultThin, kDefaultThin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, DensestFull, kDensestFull)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Cairo, DensestFull, kDensestFull)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, DensestThin, kDensestThin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Cairo, DensestThin, kDensestThin)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);

} // namespace
