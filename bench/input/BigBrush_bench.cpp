// Big brushes on a big page: a recorded stroke of 2000 samples on a B4
// page at 600 dpi (6071 x 8598) of 20 painted layers, in a 3840 x 2160
// window, each sample timed from its arrival to the changed area shown in
// the window (blit included): median, 99th percentile and slowest sample,
// for the pen and the airbrush at sizes 20 and 500, at 25, 50, 100 and
// 200 %, in both displays. Each cell runs twice in the same process: with
// the view's stroke cache (cache:1) and, as the reference, recompositing
// the whole stack for every refresh (cache:0). A 60 Hz frame is 16.7 ms.
// The first cell of a run draws its stroke once before timing it, so the
// process's first touch of fresh memory is not counted as a slow sample.
// BM_BigBrushOverlays runs some cells with the view's overlays as the
// program draws them (the grid, shown by default, and the guides).
// BM_BigBrushPainted runs the grid on a page whose 19 lower layers are
// painted over every pixel (translucent, as flats and tones under line
// art), the stroke on the 20th: each sample's refresh composites a full
// stack wherever it lands. Its pages hold about 4 GB; run it on its own.
// BM_BigBrushTranslucentTop strokes a painted page with its top layer
// painted over every pixel too, translucent: every dab then blends onto a
// translucent base, as a brush over flats or a tone on their own layer
// does (on the painted page the top layer's base is mostly clear). Its
// page has 6 layers (the process peaks at about 2 GB, where 20 would not
// fit beside the other pages): the stroke's dabs meet the same translucent
// base, the refreshes composite a shorter stack.
// BM_BigBrushAnts strokes the painted page at 200 % with the marching ants
// of a selection shown in a corner of the window, as they are while a user
// paints beside a selection: the window's overlay then holds pixels.
//
// Run with QT_QPA_PLATFORM=offscreen; interleave repetitions on a loaded
// machine:
//   build/bench/input/input_bench --benchmark_filter=BM_BigBrush/
//     --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "support/QtBenchApplication.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "brush/CBrushInfo.h"
#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "image/TFillInfo32.h"
#include "input/CMangaEvent.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CViewOverlayHooks.h"
#include "view/qt/QtViewWindow.h"

#include <QApplication>

namespace {

using namespace kiln;

constexpr int32_t kPageW = 6071; // B4 at 600 dpi
constexpr int32_t kPageH = 8598;
constexpr int32_t kLayers = 20;
constexpr int32_t kTranslucentTopLayers = 6;
constexpr int32_t kViewW = 3840;
constexpr int32_t kViewH = 2160;
constexpr int kSamples = 2000;

using Clock = std::chrono::steady_clock;

// The page: each layer holds a dozen translucent blocks across the page
// (line art and flats as a comic page has them), the top one takes the
// stroke; every layer's display levels are up to date. A painted page also
// covers the whole of each layer below the top one in a translucent colour
// of its own first, and with paintedTop the top one as well.
struct BigPage {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument adapter { doc };

    explicit BigPage(bool painted, bool paintedTop = false, int32_t layers = kLayers)
    {
        system.RulerShow = false;
        doc.NewCanvas(kPageW, kPageH, TLayerKind::Bits32);
        std::mt19937 rng(154);
        for (int32_t k = 0; k < layers; ++k) {
            CMangaLayer& layer = k == 0 ? *doc.GetLayer(0) : *doc.InsertLayer(k, TLayerKind::Bits32);
            if (painted && (k < layers - 1 || paintedTop)) {
                TFillInfo32 fill;
                fill.color = (0x18u + rng() % 0x40u) << 24 | (rng() & 0xffffffu);
                layer.pixels32.FillRect(fill, 0, 0, kPageW, kPageH);
            }
            for (int block = 0; block < 12; ++block) {
                TFillInfo32 fill;
                fill.color = (0x60u + rng() % 0xa0u) << 24 | (rng() & 0xffffffu);
                const int32_t w = 300 + static_cast<int32_t>(rng() % 700), h = 200 + static_cast<int32_t>(rng() % 600);
                const int32_t x = static_cast<int32_t>(rng() % (kPageW - w)),
                              y = static_cast<int32_t>(rng() % (kPageH - h));
                layer.pixels32.FillRect(fill, x, y, w, h);
            }
            layer.UpdateAllCaches();
        }
        doc.SetActiveLayer(layers - 1);
        doc.SnapshotActiveLayer();
    }
};

BigPage& ThePage()
{
    static BigPage page(false);
    return page;
}

BigPage& ThePaintedPage()
{
    static BigPage page(true);
    return page;
}

BigPage& TheTranslucentTopPage()
{
    static BigPage page(true, true, kTranslucentTopLayers);
    return page;
}

// Median, 99th percentile and largest of a set of times.
struct Spread {
    double median, p99, max;
};

Spread SpreadOf(std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    return { times[times.size() / 2], times[times.size() * 99 / 100], times.back() };
}

// Arguments: display (0 classic, 1 direct), zoom in %, brush size, brush
// type, stroke cache (1 on, 0 the reference).
void BigBrush(benchmark::State& state, BigPage& page, bool overlays, bool ants = false)
{
    QApplication& app = bench::QtBenchApplication();
    (void)app;
    page.system.NewView = state.range(0) == 1;
    CMangaView view;
    view.strokeCache = state.range(4) == 1;
    TMangaToolMode tool;
    CMangaControl control;
    CMangaUndo undo;
    CMangaEvent handler;
    CViewOverlayHooks hooks;
    if (overlays)
        view.hooks = &hooks;
    CBitmapWindow screen;
    screen.resize(kViewW, kViewH);
    screen.show();
    QApplication::processEvents();
    QtViewWindow window(screen);
    ClearKeyState();
    view.SetDocument(&page.adapter);
    view.SetViewSize(kViewW, kViewH);
    view.Info().SetZoom(state.range(1) / 100.0);
    view.CenterOn(kPageW / 2.0, kPageH / 2.0);
    view.UpdateLayout(true, false, -1);
    handler.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
    handler.window = &window;
    handler.buttonHeld = true;
    control.brushBuffer = 0;
    CBrushInfo& brush = *control.GetBrushInfo();
    brush.size = static_cast<double>(state.range(2));
    brush.type = static_cast<uint8_t>(state.range(3));
    auto sample = [](int i) {
        TStrokePoint p;
        p.x = kPageW / 2.0 - 1.2 * kSamples + 2.4 * i;
        p.y = kPageH / 2.0 + 400 * std::sin(i / 60.0);
        p.pressure = 1.0;
        return p;
    };
    // The process's first stroke meets memory never touched before, whose
    // page faults (tens of microseconds each here) would set the first
    // cell's slowest samples; every later cell reuses what the strokes
    // before it freed. So the first cell draws its stroke once untimed.
    static bool warmed = false;
    if (!warmed) {
        for (int i = 0; i < kSamples; ++i)
            handler.ContinueStroke(sample(i), true);
        handler.AbandonStroke();
        warmed = true;
    }
    view.Redraw(&window, true, false, true);
    CMangaAnts& outline = page.doc.GetActiveSelection()->ants;
    if (ants) {
        // A 300 x 200 rectangle from near the window's top-left corner,
        // which some of the stroke's refreshes reach.
        const DPoint corner = view.ScreenToDoc(40, 40);
        BuildRectOutline(outline, static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y), 300, 200);
        view.DrawAnts(&window, 0, 0, 0, true, false);
    }
    std::vector<double> times;
    times.reserve(kSamples);
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            const TStrokePoint p = sample(i);
            const auto t0 = Clock::now();
            handler.ContinueStroke(p, true);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        state.PauseTiming();
        handler.AbandonStroke();
        state.ResumeTiming();
    }
    if (ants)
        BuildRectOutline(outline, 0, 0, 0, 0);
    handler.window = nullptr;
    const Spread s = SpreadOf(times);
    state.counters["median_ms"] = s.median;
    state.counters["p99_ms"] = s.p99;
    state.counters["max_ms"] = s.max;
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}

void BM_BigBrush(benchmark::State& state)
{
    BigBrush(state, ThePage(), false);
}

void BM_BigBrushOverlays(benchmark::State& state)
{
    BigBrush(state, ThePage(), true);
}

void BM_BigBrushPainted(benchmark::State& state)
{
    BigBrush(state, ThePaintedPage(), false);
}

void BM_BigBrushTranslucentTop(benchmark::State& state)
{
    BigBrush(state, TheTranslucentTopPage(), false);
}

void BM_BigBrushAnts(benchmark::State& state)
{
    BigBrush(state, ThePaintedPage(), false, true);
}

void BigBrushGrid(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "direct", "zoom", "size", "type", "cache" });
    for (int64_t direct : { 0, 1 })
        for (int64_t zoom : { 25, 50, 100, 200 })
            for (int64_t size : { 20, 500 })
                for (int64_t type : { int64_t { kBrushPen }, int64_t { kBrushAir } }) {
                    if (size == 20 && type == kBrushAir)
                        continue;
                    for (int64_t cache : { 1, 0 })
                        b->Args({ direct, zoom, size, type, cache });
                }
}
BENCHMARK(BM_BigBrush)->Apply(BigBrushGrid)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BigBrushPainted)->Apply(BigBrushGrid)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest brushes at 200 %, where a refresh is largest on screen, and
// the default pen, in both displays.
void OverlayCells(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "direct", "zoom", "size", "type", "cache" });
    for (int64_t direct : { 0, 1 }) {
        b->Args({ direct, 200, 20, int64_t { kBrushPen }, 1 });
        b->Args({ direct, 200, 500, int64_t { kBrushPen }, 1 });
        b->Args({ direct, 200, 500, int64_t { kBrushAir }, 1 });
    }
}
BENCHMARK(BM_BigBrushOverlays)->Apply(OverlayCells)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The size-500 brushes at 200 %, both displays.
void AntsCells(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "direct", "zoom", "size", "type", "cache" });
    for (int64_t direct : { 0, 1 })
        for (int64_t type : { int64_t { kBrushPen }, int64_t { kBrushAir } })
            b->Args({ direct, 200, 500, type, 1 });
}
BENCHMARK(BM_BigBrushAnts)->Apply(AntsCells)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The size-500 brushes, the heaviest, at every zoom but 25 %, both
// displays, with the stroke cache.
void TranslucentTopCells(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "direct", "zoom", "size", "type", "cache" });
    for (int64_t direct : { 0, 1 })
        for (int64_t zoom : { 50, 100, 200 })
            for (int64_t type : { int64_t { kBrushPen }, int64_t { kBrushAir } })
                b->Args({ direct, zoom, 500, type, 1 });
}
BENCHMARK(BM_BigBrushTranslucentTop)
    ->Apply(TranslucentTopCells)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
