// Dabs per second of the round dab kernels at each depth, hard and soft,
// with and without a selection, beside libmypaint drawing dabs of the same
// radius, hardness and strength on its fixed tiled surface in the same
// run. libmypaint runs on one thread, as the program does.
//
// Both sides lay their dabs as a stroke lays them: one after the other
// along a path that winds over a 4096 x 4096 layer, each dab as far from
// the one before as the stroke walk places them (0.16 of the radius for
// the colour dabs of the airbrush, the watercolour and the pattern stamp,
// 0.1 for the pen's and the eraser's coverage). So each dab mostly covers
// what the dabs just before it drew, as in a stroke, and the path moves on
// into other memory. Each pass over the path paints in the other of two
// colours, so the dabs of the next pass land on the last one's paint. The
// strength is that of the default brush (full), or (press 1) it follows a
// pressure that rises and falls along the stroke, as with 透明度压感, the
// same on both sides. Both draw the same batch of 16 dabs per iteration;
// libmypaint renders a batch inside one atomic section, as its brush
// engine does for a stroke segment.
//
// Before the timing each side draws the whole path once, so that the
// memory the timed batches write is already made and touched on both (the
// tiles the dabs land on, libmypaint's surface).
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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kiln {
namespace {

constexpr int kSide = 4096;
constexpr int kBatch = 16;
// The longest path kept; small radii start over before reaching the
// layer's far side.
constexpr size_t kMostDabs = size_t { 1 } << 16;

[[maybe_unused]] const bool g_oneThread = [] {
#if __has_include(<omp.h>)
    omp_set_num_threads(1);
#endif
    return true;
}();

// Radii in tenths so that the argument list stays integral.
double Radius(const benchmark::State& state)
{
    return static_cast<double>(state.range(0)) / 10.0;
}

// How far a stroke places each dab from the one before, in radii: the
// walk moves in steps of 0.02 radii and places a dab once it is at least
// the threshold of the brush kind away (0.15 for the kinds that stamp
// colour dabs, 0.1 for the pen and the eraser).
constexpr double kColourSpacing = 0.16;
constexpr double kCoverageSpacing = 0.1;

// The dab centres of a stroke of radius r: rows across the layer, each
// wavering up and down and run in the other direction from the one before,
// three radii apart, the dabs spacing x r apart along them. Strengths: a
// pressure rising and falling between 0.2 and 1 along the way.
struct TStrokePath {
    std::vector<double> x, y;
    std::vector<uint8_t> pressed;

    TStrokePath(double r, double spacing)
    {
        const double gap = std::max(3.0 * r, 8.0);
        const double sway = 0.3 * gap;
        const double margin = r + sway + 2.0;
        const double step = std::max(spacing * r, 0.01);
        const double across = kSide - 2.0 * margin;
        bool forward = true;
        for (double row = margin; row <= kSide - margin && x.size() < kMostDabs; row += gap, forward = !forward)
            for (double s = 0.0; s <= across && x.size() < kMostDabs; s += step) {
                x.push_back(forward ? margin + s : kSide - margin - s);
                y.push_back(row + sway * std::sin(s / 97.0));
                const double pressure = 0.6 + 0.4 * std::sin(static_cast<double>(x.size()) / 61.0);
                pressed.push_back(static_cast<uint8_t>(std::lround(255.0 * pressure)));
            }
    }
    size_t Size() const { return x.size(); }
};

// Walks a path batch after batch, starting over at its end; Lap() counts
// the passes so far.
class TWalk {
public:
    explicit TWalk(const TStrokePath& path)
        : m_path(path)
    {
    }
    size_t Next()
    {
        const size_t at = m_next;
        if (++m_next == m_path.Size()) {
            m_next = 0;
            ++m_lap;
        }
        return at;
    }
    uint64_t Lap() const { return m_lap; }

private:
    const TStrokePath& m_path;
    size_t m_next = 0;
    uint64_t m_lap = 0;
};

// The two colours the passes take in turn, as 0xAARRGGBB and as
// libmypaint's red, green and blue.
constexpr uint32_t kColour[2] = { 0xff102030u, 0xff5a3c1eu };
constexpr float kMyPaintColour[2][3] = { { 0.06f, 0.12f, 0.19f }, { 0.35f, 0.24f, 0.12f } };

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
// below 3 pixels, 5 x 5 from there on.
int StrokeSamples(double r)
{
    return r < 3.0 ? 11 : 5;
}

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Draws the whole path once, then batches of it in the timing. stamp(i,
// lap) draws dab i of the path on the lap-th pass.
template <class Stamp> void WalkStroke(benchmark::State& state, const TStrokePath& path, Stamp stamp)
{
    TWalk walk(path);
    for (size_t i = 0; i < path.Size(); ++i)
        stamp(walk.Next(), walk.Lap());
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) {
            const uint64_t lap = walk.Lap();
            stamp(walk.Next(), lap);
        }
    Report(state);
}

// args: r x 10, soft, selection, press
void BM_Dab32(benchmark::State& state)
{
    CImageTile32 img;
    img.Resize(kSide, kSide);
    TDabParam32 p;
    const double r = Radius(state);
    p.supersample = StrokeSamples(r);
    p.softProfile = state.range(1) != 0;
    const CImageTile8* sel = Selection(state.range(2) != 0);
    const bool press = state.range(3) != 0;
    const TStrokePath path(r, kColourSpacing);
    WalkStroke(state, path, [&](size_t i, uint64_t lap) {
        p.color = kColour[lap % 2];
        p.alpha = press ? path.pressed[i] : 255;
        benchmark::DoNotOptimize(StampDab32(img, sel, 0, 0, path.x[i], path.y[i], r, p));
    });
}

void BM_Dab8(benchmark::State& state)
{
    CImageTile8 img;
    img.Resize(kSide, kSide);
    TDabParam8 p;
    const double r = Radius(state);
    p.supersample = StrokeSamples(r);
    p.softProfile = state.range(1) != 0;
    const CImageTile8* sel = Selection(state.range(2) != 0);
    const TStrokePath path(r, kCoverageSpacing);
    WalkStroke(state, path, [&](size_t i, uint64_t lap) {
        p.value = lap % 2 ? 96 : 255;
        benchmark::DoNotOptimize(StampDab8(img, sel, 0, 0, path.x[i], path.y[i], r, p));
    });
}

void BM_Dab1(benchmark::State& state)
{
    CImageTile1 img;
    img.Resize(kSide, kSide);
    TDabParam1 p;
    const double r = Radius(state);
    p.supersample = StrokeSamples(r);
    p.softProfile = state.range(1) != 0;
    const CImageTile8* sel = Selection(state.range(2) != 0);
    const TStrokePath path(r, kCoverageSpacing);
    WalkStroke(state, path, [&](size_t i, uint64_t lap) {
        p.value = lap % 2 ? 0 : 1;
        benchmark::DoNotOptimize(StampDab1(img, sel, 0, 0, path.x[i], path.y[i], r, p));
    });
}

// The same path, radius, hardness and strengths as BM_Dab32.
// args: r x 10, soft, press
void BM_MyPaintDab(benchmark::State& state)
{
    MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kSide, kSide);
    MyPaintSurface* s = mypaint_fixed_tiled_surface_interface(surface);
    const double r = Radius(state);
    // libmypaint draws nothing at hardness 0; 0.1 is its softest real dab.
    const float hardness = state.range(1) != 0 ? 0.1f : 1.0f;
    const bool press = state.range(2) != 0;
    const TStrokePath path(r, kColourSpacing);
    TWalk walk(path);
    MyPaintRectangle roi;
    const auto draw = [&](int count) {
        mypaint_surface_begin_atomic(s);
        for (int k = 0; k < count; ++k) {
            const float* colour = kMyPaintColour[walk.Lap() % 2];
            const size_t i = walk.Next();
            const float strength = press ? path.pressed[i] / 255.0f : 1.0f;
            mypaint_surface_draw_dab(s, static_cast<float>(path.x[i]), static_cast<float>(path.y[i]),
                static_cast<float>(r), colour[0], colour[1], colour[2], strength, hardness, 1.0f, 1.0f, 0.0f, 0.0f,
                0.0f);
        }
        mypaint_surface_end_atomic(s, &roi);
    };
    draw(static_cast<int>(path.Size()));
    for (auto _ : state)
        draw(kBatch);
    Report(state);
    mypaint_surface_unref(s);
}

// Radius x 10, soft, selection.
void Args(benchmark::internal::Benchmark* b)
{
    for (int soft : { 0, 1 })
        for (int r : { 10, 30, 100, 1000, 5000 })
            for (int sel : { 0, 1 })
                b->Args({ r, soft, sel });
    b->ArgNames({ "r10", "soft", "sel" });
}

// Radius x 10, soft, selection, press: full strength with and without the
// selection, and the pressed strengths without it.
void Args32(benchmark::internal::Benchmark* b)
{
    for (int soft : { 0, 1 })
        for (int r : { 10, 30, 100, 1000, 5000 })
            for (const auto& [sel, press] : { std::pair { 0, 0 }, std::pair { 0, 1 }, std::pair { 1, 0 } })
                b->Args({ r, soft, sel, press });
    b->ArgNames({ "r10", "soft", "sel", "press" });
}

// Radius x 10, soft, press: BM_Dab32's cases without a selection.
void MyPaintArgs(benchmark::internal::Benchmark* b)
{
    for (int soft : { 0, 1 })
        for (int r : { 10, 30, 100, 1000, 5000 })
            for (int press : { 0, 1 })
                b->Args({ r, soft, press });
    b->ArgNames({ "r10", "soft", "press" });
}

BENCHMARK(BM_Dab32)->Apply(Args32);
BENCHMARK(BM_Dab8)->Apply(Args);
BENCHMARK(BM_Dab1)->Apply(Args);
BENCHMARK(BM_MyPaintDab)->Apply(MyPaintArgs);

} // namespace
} // namespace kiln
