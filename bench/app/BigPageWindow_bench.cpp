// Opening the big page of support/BigPage.h as a user does, in the real
// main window offscreen: File > Open's road (OpenDocumentFile) until the
// document window's canvas has painted for the first time, beside reading
// the file's bytes once (what no open can do faster). first_paint_s is that
// time; peak_MB the process's high-water mark of resident memory and
// peak_per_pixels its ratio to the page's layer tiles. Run one benchmark per
// process to read the peak.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/app/app_bench --benchmark_filter=BigPage
#include <benchmark/benchmark.h>

#include "support/BigPage.h"
#include "support/QtBenchApplication.h"

#include "app/document/TMDIChild.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CFileRead.h"
#include "view/qt/QtViewImages.h"

#include <QApplication>
#include <QEvent>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when a document window's canvas has finished its first paint.
class FirstCanvasPaint : public QObject {
public:
    bool painted = false;
    Clock::time_point at;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (painted || event->type() != QEvent::Paint || !qobject_cast<kiln::CBitmapWindow*>(watched))
            return false;
        // Painted here so that the time taken is that of the paint's end.
        watched->event(event);
        painted = true;
        at = Clock::now();
        return true;
    }
};

void BM_OpenBigPageInWindow(benchmark::State& state)
{
    const kiln::bench::BigPage& page = kiln::bench::TheBigPage();
    if (page.path.empty()) {
        state.SkipWithError("the page could not be written");
        return;
    }
    QApplication& app = kiln::bench::QtBenchApplication();
    char folder[] = "/tmp/pw-bench-XXXXXX";
    if (mkdtemp(folder))
        setenv("XDG_CONFIG_HOME", folder, 1);
    kiln::QtViewImages images;
    kiln::TAppServices services;
    services.viewImages = &images;
    auto main = std::make_unique<kiln::TMainForm>(services);
    main->resize(1200, 900);
    main->show();
    QApplication::processEvents();
    double seconds = 0;
    for (auto _ : state) {
        FirstCanvasPaint watch;
        app.installEventFilter(&watch);
        const Clock::time_point start = Clock::now();
        if (!kiln::OpenDocumentFile(*main, page.path, false, false))
            state.SkipWithError("open failed");
        while (!watch.painted && kiln::ActiveDocumentWindow(*main))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        app.removeEventFilter(&watch);
        seconds = std::chrono::duration<double>(watch.at - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["first_paint_s"] = seconds;
    state.counters["pixels_MB"] = page.pixelsMB;
    state.counters["peak_MB"] = kiln::bench::PeakResidentMB();
    state.counters["peak_per_pixels"] = kiln::bench::PeakResidentMB() / page.pixelsMB;
    main.reset();
}
BENCHMARK(BM_OpenBigPageInWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The reference: the file's bytes read once.
void BM_ReadBigPageBytesForWindow(benchmark::State& state)
{
    const kiln::bench::BigPage& page = kiln::bench::TheBigPage();
    for (auto _ : state) {
        kiln::CFileRead file;
        if (!file.Load(page.path))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(file.GetSize());
    }
    state.counters["file_MB"] = page.fileMB;
}
BENCHMARK(BM_ReadBigPageBytesForWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
