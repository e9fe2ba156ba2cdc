// The outline of a 1000-point vector line, beside flattening the same path:
// both walk every segment at a similar chord count, so the ratio shows what
// the normals and the pressure widths cost on top of plain sampling.
#include "geometry/CBezierBrush.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A wavy hand-drawn line: points about 20 pixels apart, every one inside the
// canvas, so nothing is culled.
kiln::PointList WavyPoints(int n)
{
    kiln::PointList pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        pts.emplace_back(20.0 * i, 2000.0 + 300.0 * std::sin(0.05 * i) + 15.0 * std::sin(0.9 * i));
    }
    return pts;
}

constexpr int kPoints = 1000;

kiln::CBezierBrush WavyLine(std::vector<double>& pressures)
{
    const kiln::PointList pts = WavyPoints(kPoints);
    kiln::CBezierBrush brush;
    brush.SetCanvasRect(kiln::NRECT(0, 0, 21000, 4000));
    std::vector<bool> corners;
    brush.SetSmoothOpenCorners(pts, 1.0, corners);
    pressures.resize(pts.size());
    for (size_t i = 0; i < pressures.size(); ++i) {
        pressures[i] = 0.5 + 0.5 * std::sin(0.01 * static_cast<double>(i));
    }
    return brush;
}

void BM_BezierBrushOutline1000(benchmark::State& state)
{
    std::vector<double> pressures;
    const kiln::CBezierBrush brush = WavyLine(pressures);
    kiln::PointList out;
    for (auto _ : state) {
        brush.BuildOutline(out, 4.0, 0.3, pressures);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_BezierBrushOutline1000);

// What the renderer pays per draw: the curve with corners, then the outline.
void BM_BezierBrushSmoothAndOutline1000(benchmark::State& state)
{
    const kiln::PointList pts = WavyPoints(kPoints);
    std::vector<double> pressures;
    WavyLine(pressures);
    std::vector<bool> corners;
    kiln::PointList out;
    for (auto _ : state) {
        kiln::CBezierBrush brush;
        brush.SetCanvasRect(kiln::NRECT(0, 0, 21000, 4000));
        brush.SetSmoothOpenCorners(pts, 1.0, corners);
        brush.BuildOutline(out, 4.0, 0.3, pressures);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_BezierBrushSmoothAndOutline1000);

// Reference: flattening the same path into one polyline.
void BM_BezierBrushReferenceFlatten1000(benchmark::State& state)
{
    std::vector<double> pressures;
    const kiln::CBezierBrush brush = WavyLine(pressures);
    kiln::PointList pts;
    for (auto _ : state) {
        pts.clear();
        brush.Flatten(pts);
        benchmark::DoNotOptimize(pts.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}
BENCHMARK(BM_BezierBrushReferenceFlatten1000);

} // namespace
