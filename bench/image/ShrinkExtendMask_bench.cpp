// Shrinking and widening a selection by 100 pixels: an A4 page at 600 dpi
// (4960 x 7015) selected by a large soft ellipse, through ErodeMask8 and
// DilateMask8, beside a memcpy of the mask's bytes in the same run.
#include <benchmark/benchmark.h>

#include "support/MemcpyReference.h"

#include "geometry/CShape.h"
#include "image/CImageTile.h"
#include "image/DilateMask8.h"
#include "image/ErodeMask8.h"
#include "image/TPolyFillOption.h"
#include "image/TilePolygonFill.h"

namespace {

using kiln::CImageTile8;

constexpr int32_t kWidth = 4960;
constexpr int32_t kHeight = 7015;
// Widening to size_t before the multiply keeps the product, 34,794,400, out of 32-bit arithmetic.
constexpr size_t kMaskBytes = size_t { kWidth } * kHeight;

const CImageTile8& EllipseMask()
{
    // The lambda runs once, on the first call, so both filters start from one shared mask and the
    // drawing is not repeated.
    static const CImageTile8& mask = []() -> const CImageTile8& {
        static CImageTile8 m;
        m.Resize(kWidth, kHeight);
        kiln::CShape ellipse;
        ellipse.SetEllipse(kWidth / 2.0, kHeight / 2.0, kWidth - 600.0, kHeight - 900.0, 0.0);
        kiln::TPolyFillOption option;
        option.antialias = 1;
        option.supersample = 1;
        kiln::FillContoursTile8(m, { ellipse.points }, 255, 255, option);
        return m;
    }();
    return mask;
}

template <bool (*Filter)(CImageTile8&, int32_t, kiln::ProgressCallback)> void BM_Filter(benchmark::State& state)
{
    const CImageTile8& source = EllipseMask();
    CImageTile8 mask;
    for (auto _ : state) {
        state.PauseTiming();
        // The filter changes the mask in place, so each iteration starts from a fresh copy;
        // otherwise the second pass would shrink or widen the first one's result. The copy stays
        // outside the timed span.
        mask.Assign(source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Filter(mask, static_cast<int32_t>(state.range(0)), nullptr));
    }
    // Counts the whole page once per iteration, whatever the filter touches, so the rate compares
    // with BM_MemcpyEllipseMask, which passes the same kMaskBytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kMaskBytes));
}

void BM_ShrinkEllipse(benchmark::State& state)
{
    BM_Filter<kiln::ErodeMask8>(state);
}
// The 100 reaches BM_Filter as state.range(0), the filter's pixel distance.
BENCHMARK(BM_ShrinkEllipse)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ExtendEllipse(benchmark::State& state)
{
    BM_Filter<kiln::DilateMask8>(state);
}
BENCHMARK(BM_ExtendEllipse)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_MemcpyEllipseMask(benchmark::State& state)
{
    MemcpyBytes(state, kMaskBytes);
}
BENCHMARK(BM_MemcpyEllipseMask)->Unit(benchmark::kMillisecond);

} // namespace
