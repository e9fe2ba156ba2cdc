// Dabs per second of the round dab kernels at each depth, hard and soft,
// with and without a selection, beside libmypaint drawing dabs of the same
// radius and hardness on its fixed tiled surface in the same run. Both draw
// the same batch of 16 dabs per iteration along a short line; libmypaint
// renders a batch inside one atomic section, as its brush engine does for a
// stroke segment. libmypaint runs on one thread, as the program does.
#include <benchmark/benchmark.h>

#include "brush/DabKernels.h"
#include "image/CImageTile.h"

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}

#if __has_include(<omp.h>)
#include <omp.h>
#endif

#include <memory>

namespace kiln {
namespace {

constexpr int kSide = 2048;
constexpr int kBatch = 16;

[[maybe_unused]] const bool g_oneThread = [] {
#if __has_include(<omp.h>)
    omp_set_num_threads(1);
#endif
    return true;
}();

double DabX(int i)
{
    return 1000.37 + (i % kBatch) * 3.0;
}
constexpr double kDabY = 1020.61;

// Radii in tenths so that the argument list stays integral.
double Radius(const benchmark::State& state)
{
    return static_cast<double>(state.range(0)) / 10.0;
}

const CImageTile8* Selection(bool on)
{
    static std::unique_ptr<CImageTile8> all = [] {
        auto s = std::make_unique<CImageTile8>();
        s->Resize(kSide, kSide);
        s->Fill(255);
        return s;
    }();
    return on ? all.get() : nullptr;
}

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_Dab32(benchmark::State& state)
{
    CImageTile32 img;
    img.Resize(kSide, kSide);
    TDabParam32 p;
    p.color = 0xff102030u;
    p.supersample = 4;
    p.softProfile = state.range(1) != 0;
    const CImageTile8* sel = Selection(state.range(2) != 0);
    const double r = Radius(state);
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(StampDab32(img, sel, 0, 0, DabX(i), kDabY, r, p));
    Report(state);
}

void BM_Dab8(benchmark::State& state)
{
    CImageTile8 img;
    img.Resize(kSide, kSide);
    TDabParam8 p;
    p.value = 255;
    p.supersample = 4;
    p.softProfile = state.range(1) != 0;
    const CImageTile8* sel = Selection(state.range(2) != 0);
    const double r = Radius(state);
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(StampDab8(img, sel, 0, 0, DabX(i), kDabY, r, p));
    Report(state);
}

void BM_Dab1(benchmark::State& state)
{
    CImageTile1 img;
    img.Resize(kSide, kSide);
    TDabParam1 p;
    p.value = 1;
    p.supersample = 4;
    p.softProfile = state.range(1) != 0;
    const CImageTile8* sel = Selection(state.range(2) != 0);
    const double r = Radius(state);
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(StampDab1(img, sel, 0, 0, DabX(i), kDabY, r, p));
    Report(state);
}

void BM_MyPaintDab(benchmark::State& state)
{
    MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kSide, kSide);
    MyPaintSurface* s = mypaint_fixed_tiled_surface_interface(surface);
    const float r = static_cast<float>(Radius(state));
    // libmypaint draws nothing at hardness 0; 0.1 is its softest real dab.
    const float hardness = state.range(1) != 0 ? 0.1f : 1.0f;
    MyPaintRectangle roi;
    for (auto _ : state) {
        mypaint_surface_begin_atomic(s);
        for (int i = 0; i < kBatch; ++i)
            mypaint_surface_draw_dab(s, static_cast<float>(DabX(i)), static_cast<float>(kDabY), r, 0.06f, 0.12f, 0.19f,
                1.0f, hardness, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        mypaint_surface_end_atomic(s, &roi);
    }
    Report(state);
    mypaint_surface_unref(s);
}

// Radius x 10, soft, selection.
void Args(benchmark::internal::Benchmark* b, bool withSelection)
{
    for (int soft : { 0, 1 })
        for (int r : { 10, 30, 100, 1000, 5000 })
            for (int sel : { 0, 1 })
                if (withSelection || sel == 0)
                    b->Args({ r, soft, sel });
    b->ArgNames({ "r10", "soft", "sel" });
}

BENCHMARK(BM_Dab32)->Apply([](auto* b) { Args(b, true); });
BENCHMARK(BM_Dab8)->Apply([](auto* b) { Args(b, true); });
BENCHMARK(BM_Dab1)->Apply([](auto* b) { Args(b, true); });
BENCHMARK(BM_MyPaintDab)->Apply([](auto* b) { Args(b, false); });

} // namespace
} // namespace kiln
