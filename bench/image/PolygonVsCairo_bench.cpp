// Polygon fills against cairo's image surface (ARGB32) filling the same
// outline with the same rule in the same run. Each case fills a 10,000-point
// outline on an opaque white page with an opaque colour at opacity 255,
// unless it says otherwise:
//   Lasso    a smooth, lasso-like closed curve covering about 9 M pixels of
//            a 4000 x 4000 page: the time is in the covered pixels;
//   Spikes   5,000 thin spikes round a small hub: thousands of crossings on
//            every row through the middle, so the time is in the edges;
//   Glass    the lasso with a translucent colour (alpha 0x80);
//   A4       the lasso stretched over an A4 page at 600 dpi (4961 x 7016).
// "AA" is non-zero with anti-aliased span ends and four sub-rows (cairo's
// default anti-aliasing), "Aliased" non-zero without (cairo's ANTIALIAS_NONE).
// Each side alternates two pages from one iteration to the next, as a user's
// single fill meets a page that is not in the cache: a 4000 x 4000 page is
// 64 MB, so the two together are well beyond the last cache. Both sides make
// and paint their pages before the timing and do the same steps inside it.
// Compare the times of BM_Ours/<case> and BM_Cairo/<case>: cairo's time over
// ours is the speed ratio.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "image/CImage32.h"
#include "image/TPolyFillOption.h"

namespace {

using Contour = std::vector<kiln::CVector2<double>>;

constexpr double kPi = 3.141592653589793;
constexpr int kPoints = 10000;

struct TCase {
    const char* name;
    int32_t width;
    int32_t height;
    bool spikes;
    bool antialias;
    uint32_t colour;
};

const TCase kCases[] = {
    { "LassoAA", 4000, 4000, false, true, 0xFF204060 },
    { "LassoAliased", 4000, 4000, false, false, 0xFF204060 },
    { "SpikesAA", 4000, 4000, true, true, 0xFF204060 },
    { "SpikesAliased", 4000, 4000, true, false, 0xFF204060 },
    { "GlassAA", 4000, 4000, false, true, 0x80204060 },
    { "A4AA", 4961, 7016, false, true, 0xFF204060 },
};

// A wobbly closed curve such as a hand-drawn lasso: about 0.56 of the page.
Contour Lasso(int32_t w, int32_t h)
{
    Contour points;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2.0 * kPi * i / kPoints;
        const double r = 1.0 + 0.06 * std::sin(7.0 * a) + 0.03 * std::sin(23.0 * a + 1.0);
        points.push_back({ w * (0.5 + 0.42 * r * std::cos(a)), h * (0.5 + 0.42 * r * std::sin(a)) });
    }
    return points;
}

// Spikes from a hub of radius 60 out to 0.48 of the page.
Contour Spikes(int32_t w, int32_t h)
{
    Contour points;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2.0 * kPi * i / kPoints;
        const double r = (i & 1) ? 0.48 * w : 60.0;
        points.push_back({ w * 0.5 + r * std::cos(a), h * 0.5 + r * std::sin(a) });
    }
    return points;
}

Contour Outline(const TCase& c)
{
    return c.spikes ? Spikes(c.width, c.height) : Lasso(c.width, c.height);
}

void BM_Ours(benchmark::State& state, const TCase& c)
{
    const Contour shape = Outline(c);
    kiln::CImage32 pages[2] = { kiln::CImage32(c.width, c.height), kiln::CImage32(c.width, c.height) };
    for (kiln::CImage32& page : pages)
        page.Fill(0xFFFFFFFF);
    int next = 0;
    for (auto _ : state) {
        kiln::TPolyFillOption option;
        option.antialias = c.antialias;
        option.supersample = c.antialias;
        pages[next].FillPolygonNonZero(shape, c.colour, 255, option);
        next ^= 1;
        benchmark::ClobberMemory();
    }
}

void BM_Cairo(benchmark::State& state, const TCase& c)
{
    const Contour shape = Outline(c);
    cairo_surface_t* surfaces[2];
    cairo_t* contexts[2];
    for (int i = 0; i < 2; ++i) {
        surfaces[i] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
        cairo_t* cr = contexts[i] = cairo_create(surfaces[i]);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_surface_flush(surfaces[i]);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_set_antialias(cr, c.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        const auto channel = [&](int shift) { return ((c.colour >> shift) & 255) / 255.0; };
        cairo_set_source_rgba(cr, channel(16), channel(8), channel(0), channel(24));
    }
    int next = 0;
    for (auto _ : state) {
        cairo_t* cr = contexts[next];
        cairo_surface_t* surface = surfaces[next];
        next ^= 1;
        cairo_new_path(cr);
        cairo_move_to(cr, shape[0].x, shape[0].y);
        for (size_t i = 1; i < shape.size(); ++i)
            cairo_line_to(cr, shape[i].x, shape[i].y);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    for (int i = 0; i < 2; ++i) {
        cairo_destroy(contexts[i]);
        cairo_surface_destroy(surfaces[i]);
    }
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const TCase& c : kCases) {
        benchmark::RegisterBenchmark((std::string("BM_Ours/") + c.name).c_str(), BM_Ours, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Cairo/") + c.name).c_str(), BM_Cairo, c)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
