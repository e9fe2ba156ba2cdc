// Dabs per second of the round dab kernels at each depth, hard and soft,
// with and without a selection, beside libmypaint drawing dabs of the same
// radius and hardness on its fixed tiled surface in the same run. Both draw
// the same batch of 16 dabs per iteration along a short line; libmypaint
// renders a batch inside one atomic section, as its brush engine does for a
// stroke segment. libmypaint runs on one thread, as the program does.
//
// The 16 dabs of a batch at one spot stay in cache; the Spread pair draws
// each batch at the next 16 of 1024 places spread over a 4096 x 4096 layer,
// at half strength, so both sides also meet memory and the mix with what
// lies below.
//
// Each side draws one batch before its timing, so that the memory the timed
// batches write is already made and touched on both (the tiles the dabs
// land on, libmypaint's surface); the Spread pair draws every place once.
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

// The edge samples a stroke stamps its dabs with at radius r: 11 x 11
// below 3 pixels, 5 x 5 from there on (the figures once taken at 4 x 4
// were above what strokes get from r 3 on).
int StrokeSamples(double r)
{
    return r < 3.0 ? 11 : 5;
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
    p.supersample = StrokeSamples(Radius(state));
    p.softProfile = state.range(1) != 0;
    const CImageTile8* sel = Selection(state.range(2) != 0);
    const double r = Radius(state);
    for (int i = 0; i < kBatch; ++i)
        StampDab32(img, sel, 0, 0, DabX(i), kDabY, r, p);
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
    p.supersample = StrokeSamples(Radius(state));
    p.softProfile = state.range(1) != 0;
    const CImageTile8* sel = Selection(state.range(2) != 0);
    const double r = Radius(state);
    for (int i = 0; i < kBatch; ++i)
        StampDab8(img, sel, 0, 0, DabX(i), kDabY, r, p);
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
    p.supersample = StrokeSamples(Radius(state));
    p.softProfile = state.range(1) != 0;
    const CImageTile8* sel = Selection(state.range(2) != 0);
    const double r = Radius(state);
    for (int i = 0; i < kBatch; ++i)
        StampDab1(img, sel, 0, 0, DabX(i), kDabY, r, p);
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
    const auto batch = [&] {
        mypaint_surface_begin_atomic(s);
        for (int i = 0; i < kBatch; ++i)
            mypaint_surface_draw_dab(s, static_cast<float>(DabX(i)), static_cast<float>(kDabY), r, 0.06f, 0.12f, 0.19f,
                1.0f, hardness, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        mypaint_surface_end_atomic(s, &roi);
    };
    batch();
    for (auto _ : state)
        batch();
    Report(state);
    mypaint_surface_unref(s);
}

constexpr int kSpreadSide = 4096;
constexpr int kSpreadPlaces = 1024;

// Places over the whole layer in a fixed pseudo-random order, kept clear of
// its edges by the largest radius.
struct SpreadPlaces {
    double x[kSpreadPlaces], y[kSpreadPlaces];
    SpreadPlaces()
    {
        uint32_t state = 7;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return 120.0 + static_cast<double>(state >> 8) / double(1u << 24) * (kSpreadSide - 240);
        };
        for (int i = 0; i < kSpreadPlaces; ++i) {
            x[i] = next();
            y[i] = next();
        }
    }
};

const SpreadPlaces& Places()
{
    static const SpreadPlaces places;
    return places;
}

void BM_Dab32Spread(benchmark::State& state)
{
    CImageTile32 img;
    img.Resize(kSpreadSide, kSpreadSide);
    TDabParam32 p;
    p.color = 0xff102030u;
    p.alpha = 128;
    p.supersample = StrokeSamples(Radius(state));
    p.softProfile = state.range(1) != 0;
    const SpreadPlaces& at = Places();
    const double r = Radius(state);
    for (int i = 0; i < kSpreadPlaces; ++i)
        StampDab32(img, nullptr, 0, 0, at.x[i], at.y[i], r, p);
    int next = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i, next = (next + 1) % kSpreadPlaces)
            benchmark::DoNotOptimize(StampDab32(img, nullptr, 0, 0, at.x[next], at.y[next], r, p));
    }
    Report(state);
}

void BM_MyPaintDabSpread(benchmark::State& state)
{
    MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kSpreadSide, kSpreadSide);
    MyPaintSurface* s = mypaint_fixed_tiled_surface_interface(surface);
    const float r = static_cast<float>(Radius(state));
    const float hardness = state.range(1) != 0 ? 0.1f : 1.0f;
    const SpreadPlaces& at = Places();
    MyPaintRectangle roi;
    mypaint_surface_begin_atomic(s);
    for (int i = 0; i < kSpreadPlaces; ++i)
        mypaint_surface_draw_dab(s, static_cast<float>(at.x[i]), static_cast<float>(at.y[i]), r, 0.06f, 0.12f, 0.19f,
            0.5f, hardness, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    mypaint_surface_end_atomic(s, &roi);
    int next = 0;
    for (auto _ : state) {
        mypaint_surface_begin_atomic(s);
        for (int i = 0; i < kBatch; ++i, next = (next + 1) % kSpreadPlaces)
            mypaint_surface_draw_dab(s, static_cast<float>(at.x[next]), static_cast<float>(at.y[next]), r, 0.06f, 0.12f,
                0.19f, 0.5f, hardness, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        mypaint_surface_end_atomic(s, &roi);
    }
    Report(state);
    mypaint_surface_unref(s);
}

// Radius x 10, soft.
void SpreadArgs(benchmark::internal::Benchmark* b)
{
    for (int soft : { 0, 1 })
        for (int r : { 30, 100, 1000 })
            b->Args({ r, soft });
    b->ArgNames({ "r10", "soft" });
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
BENCHMARK(BM_Dab32Spread)->Apply(SpreadArgs);
BENCHMARK(BM_MyPaintDabSpread)->Apply(SpreadArgs);

} // namespace
} // namespace kiln
