// Flattening and outline building against a plain copy of the same number
// of points: the copy is the floor any point-producing pass must pay.
#include "geometry/CBezierPath.h"
#include "geometry/CShape.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

// A wavy path of curved segments about 300 pixels long each (30 chords).
kiln::CBezierPath WavyPath(int segments)
{
    kiln::CBezierPath path;
    // The first curve starts here; each later one starts where the one before it ended.
    path.SetCurrentPoint(0.0, 0.0);
    for (int i = 0; i < segments; ++i) {
        const double x = 300.0 * i;
        // For i = 2 the curve runs from (600, 0) to (900, 0) with controls (700, 80) and (800,
        // -80), an S shape. It leaves and arrives at slope 0.8, so neighbouring segments join
        // without a corner.
        path.CurveTo(x + 100.0, 80.0, x + 200.0, -80.0, x + 300.0, 0.0);
    }
    return path;
}

void BM_Flatten(benchmark::State& state)
{
    const kiln::CBezierPath path = WavyPath(1000);
    kiln::PointList pts;
    for (auto _ : state) {
        // Emptied on each pass, so the size read after the loop is the point count of a single
        // pass.
        pts.clear();
        path.Flatten(pts);
        benchmark::DoNotOptimize(pts.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}
BENCHMARK(BM_Flatten);

void BM_FlattenReferenceCopy(benchmark::State& state)
{
    kiln::PointList src;
    // Flattened once before the timing, so the loop copies as many points as BM_Flatten produces.
    WavyPath(1000).Flatten(src);
    kiln::PointList pts;
    for (auto _ : state) {
        pts.clear();
        pts.insert(pts.end(), src.begin(), src.end());
        benchmark::DoNotOptimize(pts.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_FlattenReferenceCopy);

void BM_Ellipse512(benchmark::State& state)
{
    kiln::CShape shape;
    for (auto _ : state) {
        shape.SetEllipse(1000.0, 1000.0, 2000.0, 1500.0, 0.3);
        benchmark::DoNotOptimize(shape.points.data());
    }
    // The count is a literal, not read from shape.points, so it has to follow any change in how
    // many points SetEllipse makes.
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_Ellipse512);

void BM_RoundRect396(benchmark::State& state)
{
    kiln::CShape shape;
    for (auto _ : state) {
        shape.SetRoundRect(1000.0, 500.0, 2000.0, 1000.0, 0.3, 1.0);
        benchmark::DoNotOptimize(shape.points.data());
    }
    state.SetItemsProcessed(state.iterations() * 396);
}
BENCHMARK(BM_RoundRect396);

void BM_OutlineReferenceCopy512(benchmark::State& state)
{
    kiln::CShape source;
    // The same ellipse as in BM_Ellipse512, so the two times compare directly.
    source.SetEllipse(1000.0, 1000.0, 2000.0, 1500.0, 0.3);
    kiln::CShape shape;
    for (auto _ : state) {
        // The builders release and reallocate their points; so does this.
        kiln::PointList().swap(shape.points);
        // Reserving the full size first keeps the insert from growing the buffer in steps.
        shape.points.reserve(source.points.size());
        shape.points.insert(shape.points.end(), source.points.begin(), source.points.end());
        benchmark::DoNotOptimize(shape.points.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_OutlineReferenceCopy512);

} // namespace
