// The stroke renderer: the live stroke's tail draw (one settled segment per
// new sample) at radius 5, 50 and 250 on each depth; the redraw of a
// 2000-point stroke from its start, as at the end of a stroke; the largest
// airbrush's samples (its soft dab and the compose of the layer under it)
// beside a memcpy of the dab's box; and one hard round stroke beside
// libmypaint's brush engine drawing the same points with the same dab
// density in the same run.
#include <benchmark/benchmark.h>

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"
#include "brush/TBrushType.h"
#include "image/CImageTile.h"
#include "image/TFillInfo32.h"

extern "C" {
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}

#if __has_include(<omp.h>)
#include <omp.h>
#endif

#include <cmath>
#include <cstring>
#include <vector>

namespace kiln {
namespace {

constexpr int kSide = 2048;

[[maybe_unused]] const bool g_oneThread = [] {
#if __has_include(<omp.h>)
    omp_set_num_threads(1);
#endif
    return true;
}();

// A wavy stroke of n points `spacing` pixels apart, folded into rows so it
// stays on the canvas.
std::vector<TStrokePoint> WavyPoints(int n, double spacing, double rowHeight)
{
    std::vector<TStrokePoint> pts;
    const double margin = 300.0;
    const double usable = kSide - 2 * margin;
    for (int i = 0; i < n; ++i) {
        const double along = i * spacing;
        const int row = static_cast<int>(along / usable);
        const double x = margin + std::fmod(along, usable);
        TStrokePoint p;
        p.x = row % 2 ? kSide - x : x;
        p.y = margin + std::fmod(row * rowHeight, usable) + 12.0 * std::sin(along / 40.0);
        p.pressure = 1.0;
        pts.push_back(p);
    }
    return pts;
}

// One layer of each depth with its base, masks and colour work image.
struct Canvas {
    CImageTile32 layer32, base32, work32;
    CImageTile8 layer8, base8;
    CImageTile1 layer1, base1;
    CImageTile8 maskA, maskB;
    CMangaBrush brush;
    CBrushInfo info;
    CBrushStroke stroke;
    TBrushDrawOption option;

    Canvas(int depth, double radius)
    {
        for (CImageTile32* i : { &layer32, &base32, &work32 })
            i->Resize(kSide, kSide);
        for (CImageTile8* i : { &layer8, &base8, &maskA, &maskB })
            i->Resize(kSide, kSide);
        for (CImageTile1* i : { &layer1, &base1 })
            i->Resize(kSide, kSide);
        info.pressWidth = false;
        stroke.SetBrushInfo(&info);
        option.scale = 2.0 * radius;
        brush.SetKind(kBrushPen);
        if (depth == 32)
            brush.SetTarget32(&stroke, &layer32, &base32, &maskA, &maskB, &work32, nullptr);
        else if (depth == 8)
            brush.SetTarget8(&stroke, &layer8, &base8, &maskA, &maskB, nullptr);
        else
            brush.SetTarget1(&stroke, &layer1, &base1, &maskA, &maskB, nullptr);
    }

    void Clear()
    {
        maskA.FreeTiles();
        layer32.FreeTiles();
        layer8.FreeTiles();
        layer1.FreeTiles();
    }
};

// Args: depth, radius. Each iteration grows a 120-point stroke sample by
// sample, drawing the tail after each; items are segments.
void BM_StrokeTail(benchmark::State& state)
{
    const double r = static_cast<double>(state.range(1));
    Canvas c(static_cast<int>(state.range(0)), r);
    const std::vector<TStrokePoint> pts = WavyPoints(120, 8.0, 2.5 * r + 20.0);
    int64_t segments = 0;
    NRECT area;
    for (auto _ : state) {
        c.Clear();
        c.stroke.points.clear();
        for (const TStrokePoint& p : pts) {
            c.stroke.points.push_back(p);
            segments += c.brush.DrawStrokeTail(c.stroke, area, c.option, false);
        }
    }
    state.SetItemsProcessed(segments);
}

// Args: depth. The whole 2000-point stroke of radius 10 drawn from 0.
void BM_StrokeRedraw(benchmark::State& state)
{
    Canvas c(static_cast<int>(state.range(0)), 10.0);
    c.stroke.points = WavyPoints(2000, 3.0, 40.0);
    NRECT area;
    for (auto _ : state) {
        c.Clear();
        benchmark::DoNotOptimize(c.brush.DrawStroke(c.stroke, area, c.option, 0, 2000));
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

// The largest airbrush (size 500: a soft dab of radius 350) drawn as it is
// live, one segment per sample, 2.4 pixels apart: about one sample in
// twenty places a dab, and that sample stamps it into the colour work and
// composes the layer from its base and the work over the dab's box. The
// base is an opaque page. Items are the dabs placed.
constexpr double kAirRadius = 250.0;
constexpr int kAirSamples = 600;

void BM_AirbrushSamples(benchmark::State& state)
{
    Canvas c(32, kAirRadius);
    c.brush.SetKind(kBrushAir);
    c.info.SetAir();
    TFillInfo32 paper;
    paper.color = 0xffe8e4dcu;
    c.base32.FillRect(paper, 0, 0, kSide, kSide);
    std::vector<TStrokePoint> pts;
    for (int i = 0; i < kAirSamples; ++i) {
        TStrokePoint p;
        p.x = 300.0 + 2.4 * i;
        p.y = kSide / 2.0 + 200.0 * std::sin(i / 60.0);
        p.pressure = 1.0;
        pts.push_back(p);
    }
    int64_t dabs = 0;
    NRECT area;
    for (auto _ : state) {
        state.PauseTiming();
        c.work32.FreeTiles();
        c.layer32.Assign(c.base32);
        c.stroke.points.clear();
        state.ResumeTiming();
        for (const TStrokePoint& p : pts) {
            c.stroke.points.push_back(p);
            if (c.brush.DrawStrokeTail(c.stroke, area, c.option, false))
                ++dabs;
        }
    }
    state.SetItemsProcessed(dabs);
}

// The peer: a memcpy of one dab's box of 32-bit pixels (704 x 704) per item.
void BM_AirbrushDabBoxMemcpy(benchmark::State& state)
{
    constexpr size_t kBox = 704 * 704;
    std::vector<uint32_t> from(kBox, 0xffe8e4dcu), to(kBox);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBox * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The comparison stroke: 500 points 4 pixels apart, hard round pen of
// radius 10 at full pressure and opacity on 32 bits.
constexpr int kCompareCount = 500;
constexpr double kCompareRadius = 10.0;

void BM_HardStrokePanelwise(benchmark::State& state)
{
    Canvas c(32, kCompareRadius);
    c.stroke.points = WavyPoints(kCompareCount, 4.0, 40.0);
    NRECT area;
    for (auto _ : state) {
        c.Clear();
        benchmark::DoNotOptimize(c.brush.DrawStroke(c.stroke, area, c.option, 0, kCompareCount));
    }
    state.SetItemsProcessed(state.iterations() * kCompareCount);
}

void BM_HardStrokeMyPaint(benchmark::State& state)
{
    MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kSide, kSide);
    MyPaintSurface* s = mypaint_fixed_tiled_surface_interface(surface);
    MyPaintBrush* brush = mypaint_brush_new();
    mypaint_brush_from_defaults(brush);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(kCompareRadius));
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_ANTI_ALIASING, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.0f);
    // Our pen stamps a dab about every tenth of its radius.
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 10.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SLOW_TRACKING, 0.0f);
    const std::vector<TStrokePoint> pts = WavyPoints(kCompareCount, 4.0, 40.0);
    MyPaintRectangle roi;
    for (auto _ : state) {
        mypaint_brush_reset(brush);
        mypaint_brush_new_stroke(brush);
        mypaint_surface_begin_atomic(s);
        for (const TStrokePoint& p : pts)
            mypaint_brush_stroke_to(brush, s, static_cast<float>(p.x), static_cast<float>(p.y), 1.0f, 0.0f, 0.0f, 0.01);
        mypaint_surface_end_atomic(s, &roi);
    }
    state.SetItemsProcessed(state.iterations() * kCompareCount);
    mypaint_brush_unref(brush);
    mypaint_surface_unref(s);
}

BENCHMARK(BM_StrokeTail)->ArgsProduct({ { 32, 8, 1 }, { 5, 50, 250 } })->ArgNames({ "depth", "r" });
BENCHMARK(BM_StrokeRedraw)->Arg(32)->Arg(8)->Arg(1)->ArgName("depth");
BENCHMARK(BM_AirbrushSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AirbrushDabBoxMemcpy);
BENCHMARK(BM_HardStrokePanelwise);
BENCHMARK(BM_HardStrokeMyPaint);

} // namespace
} // namespace kiln
