// How soon a fast stroke's samples, and its end, reach the screen in the
// real main window (every window and panel, as the program starts them) on
// a B4 page at 1200 dpi (12142 x 17197, one 32-bit layer).
//
// A second thread posts the stroke's mouse events to the canvas at a
// hand's pace (one every 5 ms, 40 moves over about 260 screen pixels), so
// a sample waits in the queue while the window is still busy with an
// earlier one, as it would behind the window system. For each sample the
// driver records when it arrived and when the canvas first painted an area
// holding its point; for the release, when the stroke was whole on screen
// and when the release's handling ended.
//
// Counters (milliseconds): arrive_p50, arrive_p99 and arrive_max from a
// sample's arrival to its paint; release_paint (median) and
// release_paint_max from the release to the paint that completed the
// stroke (0 when it was complete before); release_idle from the release to
// the end of its handling. The benchmark's own time is release_paint.
//
// BM_StrokeEnd: a stroke at the first zoom, the zoom changed from the View
// menu (when the two differ), a pause, and the stroke measured. Arguments:
// display (0 classic, 1 direct), the two zooms (percent), the pause (ms),
// painted (0 a blank layer, 1 Select all + Edit > fill first, 2 the same
// with the selection kept, its ants running) and the paper preset (-1
// none, 0 with the manuscript guide's vector layer).
// BM_StrokeAfterFill: Select all, Edit > fill, Select none, (with undo: 1,
// Edit > Undo), the zoom changed, and the stroke at once, with no stroke
// between: what the fill, its undo and the page's start leave for the next
// stroke falls into this one.
// histogram_ms is what the watch timer's recount of the layer costs.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/app/app_bench
//      --benchmark_filter='StrokeEnd|StrokeAfterFill'
// PW_STROKE_LOG=1 prints each stroke's samples (arrival, handling, paint).
// Under a display (xvfb-run, QT_QPA_PLATFORM=xcb) the paints are flushed
// to the X server as a user's are. A filled page takes about 2.5 GB.
#include <benchmark/benchmark.h>

#include "support/QtBenchApplication.h"

#include "app/document/TMDIChild.h"
#include "app/document/TextWriters.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/Application.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kB4Width = 12142, kB4Height = 17197, kDpi = 1200;
constexpr int kMoves = 40;
constexpr int kMoveMs = 5;
constexpr double kStrokeDx = 6.0, kStrokeDy = 2.5;

QApplication& App()
{
    return kiln::bench::QtBenchApplication();
}

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

const char* ZoomItem(int percent)
{
    switch (percent) {
    case 25:
        return "ViewZoom25Item";
    case 33:
        return "ViewZoom33Item";
    case 50:
        return "ViewZoom50Item";
    case 200:
        return "ViewZoom200Item";
    default:
        return "ViewZoom100Item";
    }
}

// The application, made and set up as the program's start does, before
// anything that needs it.
struct Started {
    Started()
    {
        static const bool initialised = [] {
            kiln::InitialiseApplication(App());
            return true;
        }();
        (void)initialised;
        char folder[] = "/tmp/pw-bench-XXXXXX";
        if (mkdtemp(folder))
            setenv("XDG_CONFIG_HOME", folder, 1);
    }
};

// The main window on a scratch settings folder with one B4 page.
struct Program : Started {
    Program(bool direct, int32_t preset)
    {
        // The program's own start: every window and panel, the main window
        // shown.
        main.reset(kiln::CreateMainWindow(services));
        main->resize(1600, 1000);
        main->settings.child.width = 1400;
        main->settings.child.height = 900;
        main->FormActivate();
        kiln::NewDocumentWithPresets(services, kB4Width, kB4Height, kDpi, 2, preset);
        window = kiln::ActiveDocumentWindow(*main);
        if (window && window->engine && window->engine->system)
            window->engine->system->NewView = direct;
        QApplication::processEvents();
    }
    ~Program() { main.reset(); }
    // The item picked as a user picks it: its menu opens first.
    void Pick(const char* item, const char* menu)
    {
        if (QMenu* m = main->mainMenu->Submenu(menu))
            emit m->aboutToShow();
        if (QAction* action = main->mainMenu->Item(item))
            action->trigger();
    }
    void ZoomTo(int percent) { Pick(ZoomItem(percent), "ViewConstItem"); }
    kiln::TAppServices services;
    kiln::TTextWriters textWriters { services };
    std::unique_ptr<kiln::TMainForm> main;
    kiln::TMDIChild* window = nullptr;
};

// What the canvas went through: when each mouse event began to be
// handled, and each paint with its area.
class CanvasLog : public QObject {
public:
    struct Paint {
        double at;
        QRect area;
    };
    std::vector<double> handled;
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            handled.push_back(NowMs());
            break;
        case QEvent::Paint:
            paints.push_back({ NowMs(), static_cast<QPaintEvent*>(event)->rect() });
            break;
        default:
            break;
        }
        return false;
    }
};

// Runs the event loop for ms milliseconds.
void Spin(double ms)
{
    const double until = NowMs() + ms;
    while (NowMs() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct StrokeFigures {
    std::vector<double> arrivalToPaint;
    // From the release to the paint that completed the stroke on screen
    // (0 when it was complete before), and to the end of the release's
    // handling.
    double releasePaint = 0, releaseIdle = 0;
};

// One stroke posted from a second thread; its figures.
StrokeFigures Stroke(Program& program, QPoint start)
{
    QWidget* canvas = program.window->Canvas;
    CanvasLog log;
    // Installed last, so it sees each event before the window does.
    canvas->installEventFilter(&log);
    const int events = kMoves + 2;
    std::vector<QPoint> at(events);
    std::vector<double> arrived(events);
    for (int i = 0; i < events; ++i) {
        const int k = std::clamp(i, 0, kMoves);
        at[i] = start + QPoint(static_cast<int>(k * kStrokeDx), static_cast<int>(k * kStrokeDy));
    }
    std::atomic<bool> done { false };
    std::thread hand([&] {
        const double t0 = NowMs();
        for (int i = 0; i < events; ++i) {
            const double due = t0 + i * kMoveMs;
            while (NowMs() < due)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            const QEvent::Type type = i == 0 ? QEvent::MouseButtonPress
                : i == events - 1            ? QEvent::MouseButtonRelease
                                             : QEvent::MouseMove;
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            arrived[i] = NowMs();
            QCoreApplication::postEvent(
                canvas, new QMouseEvent(type, at[i], canvas->mapToGlobal(at[i]), button, held, {}));
        }
        done = true;
    });
    while (!done || log.handled.size() < static_cast<size_t>(events))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    hand.join();
    // The release's own work is over once the loop has nothing left for
    // the canvas; what runs later (timers) shows in the paints.
    const double idle = NowMs();
    Spin(300);
    canvas->removeEventFilter(&log);

    StrokeFigures f;
    const double release = arrived[events - 1];
    f.releaseIdle = idle - release;
    double complete = release;
    for (int i = 1; i < events - 1; ++i) {
        double shown = -1;
        for (const CanvasLog::Paint& p : log.paints)
            if (p.at >= arrived[i] && p.area.contains(at[i])) {
                shown = p.at;
                break;
            }
        f.arrivalToPaint.push_back(shown < 0 ? -1 : shown - arrived[i]);
        complete = std::max(complete, shown);
    }
    // The stroke is whole on screen once every sample's point has been
    // painted; paints after that (the ants, other timers) do not count.
    f.releasePaint = complete - release;
    if (std::getenv("PW_STROKE_LOG")) {
        std::fprintf(stderr, "sample arrived handled shown (ms from the press's arrival)\n");
        for (int i = 0; i < events; ++i) {
            const double handled = i < static_cast<int>(log.handled.size()) ? log.handled[i] - arrived[0] : -1;
            const double shown = i >= 1 && i < events - 1 && f.arrivalToPaint[i - 1] >= 0
                ? arrived[i] + f.arrivalToPaint[i - 1] - arrived[0]
                : -1;
            std::fprintf(stderr, "%3d %8.1f %8.1f %8.1f\n", i, arrived[i] - arrived[0], handled, shown);
        }
        std::fprintf(stderr, "paints:");
        for (const CanvasLog::Paint& p : log.paints)
            std::fprintf(stderr, " %.1f(%dx%d)", p.at - arrived[0], p.area.width(), p.area.height());
        std::fprintf(stderr, "\nrelease: last paint %.1f ms, idle %.1f ms\n", f.releasePaint, f.releaseIdle);
    }
    return f;
}

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

// The counters of the strokes measured.
void Report(benchmark::State& state, const std::vector<double>& samples, const std::vector<double>& releasePaint,
    const std::vector<double>& releaseIdle)
{
    state.counters["arrive_p50"] = Percentile(samples, 0.5);
    state.counters["arrive_p99"] = Percentile(samples, 0.99);
    state.counters["arrive_max"] = Percentile(samples, 1.0);
    state.counters["release_paint"] = Percentile(releasePaint, 0.5);
    state.counters["release_paint_max"] = Percentile(releasePaint, 1.0);
    state.counters["release_idle"] = Percentile(releaseIdle, 0.5);
}

void BM_StrokeEnd(benchmark::State& state)
{
    const bool direct = state.range(0) != 0;
    const int before = static_cast<int>(state.range(1)), after = static_cast<int>(state.range(2));
    const double pause = static_cast<double>(state.range(3));
    const int64_t painted = state.range(4);
    Program program(direct, static_cast<int32_t>(state.range(5)));
    if (!program.window) {
        state.SkipWithError("no page");
        return;
    }
    if (painted) {
        // Ink over every pixel of the layer, through the Edit menu.
        program.Pick("SelectAllItem", "SelectItem");
        program.Pick("EditFillItem", "EditItem");
        // 2: the whole page stays selected, its ants running.
        if (painted == 1)
            program.Pick("SelectClearItem", "SelectItem");
        Spin(300);
        const kiln::CMangaLayer* layer = program.window->engine->GetActiveLayer();
        if (!layer || layer->pixels32.GetPixel(kB4Width - 5, kB4Height / 3) == 0) {
            state.SkipWithError("the fill left the layer empty");
            return;
        }
    }
    std::vector<double> samples, releasePaint, releaseIdle;
    int stroke = 0;
    // Each stroke on fresh ground, in the canvas's middle.
    const auto next = [&stroke] {
        ++stroke;
        return QPoint(200 + 37 * (stroke % 9), 150 + 53 * (stroke % 9));
    };
    for (auto _ : state) {
        // A stroke at the first zoom, then the zoom change (if any) and
        // the stroke measured: the same work before it either way.
        program.ZoomTo(before);
        if (program.window->view.Info().Zoom() != before / 100.0 && before != 33) {
            state.SkipWithError("the zoom did not change");
            return;
        }
        Spin(300);
        Stroke(program, next());
        Spin(300);
        if (after != before)
            program.ZoomTo(after);
        Spin(pause);
        const StrokeFigures f = Stroke(program, next());
        samples.insert(samples.end(), f.arrivalToPaint.begin(), f.arrivalToPaint.end());
        releasePaint.push_back(f.releasePaint);
        releaseIdle.push_back(f.releaseIdle);
        state.SetIterationTime(f.releasePaint / 1000.0);
    }
    Report(state, samples, releasePaint, releaseIdle);
}
BENCHMARK(BM_StrokeEnd)
    ->ArgNames({ "direct", "from", "to", "pause", "painted", "preset" })
    ->ArgsProduct({ { 1, 0 }, { 100 }, { 100, 25, 33, 200 }, { 0 }, { 0, 1 }, { -1 } })
    ->Args({ 1, 100, 25, 500, 1, -1 })
    ->Args({ 1, 100, 100, 0, 2, -1 })
    ->Args({ 1, 100, 25, 0, 2, -1 })
    ->Args({ 0, 100, 100, 0, 2, -1 })
    ->Args({ 0, 100, 25, 0, 2, -1 })
    ->ArgsProduct({ { 1, 0 }, { 100 }, { 100, 25 }, { 0 }, { 1 }, { 0 } })
    ->Args({ 1, 25, 25, 0, 1, -1 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// The stroke right after a whole-layer edit (Select all, Edit > fill,
// Select none) and a zoom change, with no stroke between them: whatever
// the edit left for the next stroke to settle falls into this one.
void BM_StrokeAfterFill(benchmark::State& state)
{
    const bool direct = state.range(0) != 0;
    const int zoom = static_cast<int>(state.range(1));
    const bool undoFill = state.range(2) != 0;
    Program program(direct, -1);
    if (!program.window) {
        state.SkipWithError("no page");
        return;
    }
    std::vector<double> samples, releasePaint, releaseIdle, firstPaint;
    int stroke = 0;
    for (auto _ : state) {
        program.ZoomTo(100);
        program.Pick("SelectAllItem", "SelectItem");
        program.Pick("EditFillItem", "EditItem");
        program.Pick("SelectClearItem", "SelectItem");
        Spin(300);
        // 1: the fill undone (Edit > Undo) before the stroke.
        if (undoFill)
            program.Pick("EditUndoItem", "EditItem");
        program.ZoomTo(zoom);
        ++stroke;
        const StrokeFigures f = Stroke(program, QPoint(200 + 37 * stroke, 150 + 53 * stroke));
        samples.insert(samples.end(), f.arrivalToPaint.begin(), f.arrivalToPaint.end());
        releasePaint.push_back(f.releasePaint);
        releaseIdle.push_back(f.releaseIdle);
        firstPaint.push_back(f.arrivalToPaint.front());
        state.SetIterationTime(f.releasePaint / 1000.0);
    }
    state.counters["first_sample"] = Percentile(firstPaint, 0.5);
    state.counters["first_sample_max"] = Percentile(firstPaint, 1.0);
    {
        // What the watch timer's recount of the layer's histogram costs
        // once drawing has paused.
        kiln::CMangaLayer* layer = program.window->engine->GetActiveLayer();
        const double t0 = NowMs();
        layer->UpdateHistogram();
        state.counters["histogram_ms"] = NowMs() - t0;
    }
    Report(state, samples, releasePaint, releaseIdle);
}
BENCHMARK(BM_StrokeAfterFill)
    ->ArgNames({ "direct", "to", "undo" })
    ->ArgsProduct({ { 1, 0 }, { 100, 25 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

} // namespace
