// The live stroke under the pen: one sample from arrival to a refreshed
// view (drawn segment, display levels, rectangle recomposed; for the
// recorded stroke also the window's blit and paint), on an A4
// 600 dpi page of three layers in a 1920 x 1080 classic view at 100, 50
// and 25 % zoom; a frame at 60 Hz leaves 16.7 ms. And the commit at the
// release of a stroke across a 4000 x 4000 layer (undo record, snapshot
// brought up to date) beside two memcpys of the area's bytes.
#include <benchmark/benchmark.h>

#include "support/QtBenchApplication.h"

#include "support/MemcpyReference.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "input/CMangaEvent.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/qt/QtViewWindow.h"

#include <QApplication>
#include <QPaintEvent>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

using namespace kiln;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;

void Fill(CMangaLayer& layer, uint32_t colour, int32_t x0, int32_t y0, int32_t w, int32_t h)
{
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            layer.pixels32.SetPixel(x, y, colour);
    layer.UpdateAllCaches();
}

struct Desk {
    CMangaSystem system;
    CMangaEngine doc;
    CEngineViewDocument adapter { doc };
    CMangaView view;
    TMangaToolMode tool;
    CMangaControl control;
    CMangaUndo undo;
    CMangaEvent handler;

    // With a background: a white page, `inked` translucent layers over
    // parts of it, and an empty layer on top that takes the stroke.
    Desk(int32_t w, int32_t h, bool background, int inked = 1)
        : doc(nullptr, &system)
    {
        ClearKeyState();
        system.RulerShow = false;
        doc.NewCanvas(w, h, TLayerKind::Bits32);
        if (background) {
            Fill(*doc.GetLayer(0), 0xFFFFFFFFu, 0, 0, w, h);
            for (int k = 0; k < inked; ++k)
                Fill(*doc.InsertLayer(k + 1, TLayerKind::Bits32), 0x80306090u + 0x00101010u * uint32_t(k),
                    w / 4 + k * 40, h / 4 + k * 40, w / 2, h / 2);
            doc.InsertLayer(inked + 1, TLayerKind::Bits32);
            doc.SetActiveLayer(inked + 1);
        }
        doc.SnapshotActiveLayer();
        view.SetDocument(&adapter);
        handler.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
        control.GetBrushInfo()->size = 12;
        handler.buttonHeld = true;
    }

    void Show(double zoom)
    {
        view.Info().SetZoom(zoom);
        view.SetViewSize(1920, 1080);
        view.CenterOn(doc.width / 2.0, doc.height / 2.0);
        view.UpdateLayout(true, false, -1);
        view.Redraw(nullptr, true, false, false);
    }

    static TStrokePoint Sample(double x, double y)
    {
        TStrokePoint p;
        p.x = x;
        p.y = y;
        p.pressure = 1.0;
        return p;
    }
};

void BM_SampleToScreen(benchmark::State& state)
{
    static Desk desk(kPageW, kPageH, true);
    desk.Show(state.range(0) / 100.0);
    const double cx = kPageW / 2.0;
    const double cy = kPageH / 2.0;
    int i = 0;
    for (auto _ : state) {
        // A circle of radius 300 document pixels, 4 pixels a sample.
        const double a = i * 4.0 / 300.0;
        desk.handler.ContinueStroke(Desk::Sample(cx + 300 * std::cos(a), cy + 300 * std::sin(a)), true);
        if (++i == 400) {
            state.PauseTiming();
            desk.handler.AbandonStroke();
            i = 0;
            state.ResumeTiming();
        }
    }
    desk.handler.AbandonStroke();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SampleToScreen)->Arg(100)->Arg(50)->Arg(25)->Unit(benchmark::kMicrosecond);

// The screen of the recorded stroke: a real bitmap window offscreen, as the
// document window has, whose paints are timed on their own, behind the
// view's Qt window whose blits (copy and synchronous paint) are timed.
QApplication& App()
{
    return kiln::bench::QtBenchApplication();
}

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

class TimedBitmapWindow : public CBitmapWindow {
public:
    double paintUs = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const auto t0 = Clock::now();
        CBitmapWindow::paintEvent(event);
        paintUs += MicrosSince(t0);
    }
};

class TimedViewWindow : public QtViewWindow {
public:
    explicit TimedViewWindow(CBitmapWindow& window)
        : QtViewWindow(window)
    {
    }
    double blitUs = 0;
    void Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) override
    {
        const auto t0 = Clock::now();
        QtViewWindow::Blit(image, dx, dy, sx, sy, w, h);
        blitUs += MicrosSince(t0);
    }
};

// Median and 99th percentile of a set of times.
std::pair<double, double> Spread(std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    return { times[times.size() / 2], times[times.size() * 99 / 100] };
}

// A recorded stroke of 2000 samples (a wave across the whole page width,
// 2.4 pixels a sample) on a page of 10 layers, each sample timed from its
// arrival to the changed area painted on the screen: median and 99th
// percentile, which must stay well inside a 60 Hz frame (16,700 us), in
// total and for each step (the stroke drawn into the layer and the view's
// frame recomposed; the frame copied into the window; Qt's paint of the
// changed area), with the slowest step named in the label.
void BM_RecordedStroke10Layers(benchmark::State& state)
{
    App();
    static Desk desk(kPageW, kPageH, true, 8);
    TimedBitmapWindow screen;
    screen.resize(1920, 1080);
    screen.show();
    QApplication::processEvents();
    TimedViewWindow window(screen);
    desk.handler.window = &window;
    desk.Show(state.range(0) / 100.0);
    desk.view.Redraw(&window, true, false, true);
    constexpr int kSamples = 2000;
    std::vector<double> total, engine, copy, paint;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            const double x = 80.0 + 2.4 * i;
            const double y = kPageH / 2.0 + 400 * std::sin(i / 60.0);
            window.blitUs = 0;
            screen.paintUs = 0;
            const auto t0 = Clock::now();
            desk.handler.ContinueStroke(Desk::Sample(x, y), true);
            const double all = MicrosSince(t0);
            total.push_back(all);
            engine.push_back(all - window.blitUs);
            copy.push_back(window.blitUs - screen.paintUs);
            paint.push_back(screen.paintUs);
        }
        state.PauseTiming();
        desk.handler.AbandonStroke();
        state.ResumeTiming();
    }
    desk.handler.window = nullptr;
    const struct {
        const char* name;
        std::vector<double>& times;
    } steps[] = { { "stroke+compose", engine }, { "blit", copy }, { "qt_paint", paint } };
    const auto [median, p99] = Spread(total);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    std::string slowest;
    double slowestP99 = -1;
    for (const auto& step : steps) {
        const auto [m, p] = Spread(step.times);
        state.counters[std::string(step.name) + "_median_us"] = m;
        state.counters[std::string(step.name) + "_p99_us"] = p;
        if (p > slowestP99) {
            slowestP99 = p;
            slowest = step.name;
        }
    }
    state.SetLabel("slowest step (p99): " + slowest);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}
BENCHMARK(BM_RecordedStroke10Layers)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_Commit4000(benchmark::State& state)
{
    static Desk desk(4000, 4000, false);
    desk.Show(0.25);
    for (auto _ : state) {
        state.PauseTiming();
        desk.undo.Clear();
        for (int k = 0; k <= 200; ++k)
            desk.handler.ContinueStroke(Desk::Sample(20 + k * 19.8, 20 + k * 19.8 * (k % 2 ? 0.99 : 1.0)), true);
        for (int k = 0; k <= 200; ++k)
            desk.handler.ContinueStroke(Desk::Sample(3980 - k * 19.8, 20 + k * 19.8), true);
        state.ResumeTiming();
        TStrokePoint release;
        benchmark::DoNotOptimize(desk.handler.EndStroke(release));
    }
}
BENCHMARK(BM_Commit4000)->Unit(benchmark::kMillisecond);

// The reference: the commit's two passes over the area as plain copies.
void BM_MemcpyCommitArea(benchmark::State& state)
{
    MemcpyBytes(state, size_t(4000) * 4000 * 4, 2);
}
BENCHMARK(BM_MemcpyCommitArea)->Unit(benchmark::kMillisecond);

} // namespace
