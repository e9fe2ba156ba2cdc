// Clean-up of a traced fill contour (the bucket tool on a vector layer)
// against a plain copy of the same contour: the copy is the floor of any
// pass that rewrites the points.
#include "geometry/ContourCleanup.h"

#include <benchmark/benchmark.h>

namespace {

// The traced boundary of a region whose slanted side is a staircase of
// uneven runs (1, 2, 1, 3, 2 pixels across, one down), as along a curved
// edge, every pixel corner listed and closed along two straight legs: about
// 200,000 points, the boundary of a fill some 64,000 x 36,000 pixels large.
kiln::PointList StaircaseContour()
{
    constexpr int kRuns[] = { 1, 2, 1, 3, 2 };
    constexpr int kSteps = 35710;
    kiln::PointList pts;
    pts.reserve(200000);
    int x = 0;
    int y = 0;
    for (int s = 0; s < kSteps; ++s) {
        for (int i = 0; i < kRuns[s % 5]; ++i) {
            pts.emplace_back(x++, y);
        }
        pts.emplace_back(x, y++);
    }
    for (; x > 0; --x) {
        pts.emplace_back(x, y);
    }
    for (; y > 0; --y) {
        pts.emplace_back(x, y);
    }
    return pts;
}

void BM_ContourCleanup(benchmark::State& state)
{
    const kiln::PointList traced = StaircaseContour();
    kiln::PointList c;
    for (auto _ : state) {
        c = traced;
        kiln::RemoveRedundantContourPoints(c);
        kiln::MergeContourSteps(c);
        kiln::RemoveRedundantContourPoints(c);
        kiln::SmoothContourPoints(c, 30.0);
        benchmark::DoNotOptimize(c.data());
    }
    state.counters["points_in"] = static_cast<double>(traced.size());
    state.counters["points_out"] = static_cast<double>(c.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(traced.size()));
}
BENCHMARK(BM_ContourCleanup)->Unit(benchmark::kMillisecond);

void BM_ContourCleanupReferenceCopy(benchmark::State& state)
{
    const kiln::PointList traced = StaircaseContour();
    kiln::PointList c;
    for (auto _ : state) {
        c = traced;
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(traced.size()));
}
BENCHMARK(BM_ContourCleanupReferenceCopy)->Unit(benchmark::kMillisecond);

} // namespace
