// Opening a big page through the program's entry point: the B4 page of
// support/BigPage.h (twenty fully painted 32-bit layers), against reading the
// same file's bytes once (its reference: what no open can do faster), and
// the first zoom-out after it.
//
// Run one benchmark per process to read the open's peak memory: peak_MB is
// the process's high-water mark, pixels_MB the page's layer tiles, and
// peak_per_pixels their ratio.
#include <benchmark/benchmark.h>

#include <utility>

#include "support/BigPage.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/NativeDocument.h"
#include "util/CFileRead.h"
#include "util/TaskPool.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;
using kiln::bench::BigPage;
using kiln::bench::PeakResidentMB;
using kiln::bench::TheBigPage;

// The page opened once per iteration as File > Open opens it, each open
// from cold memory. Timed is the open, or with firstLevel only what it
// leaves to the first zoom between 25 % and 50 %: every layer's largest
// display level (level 1), read once after the open as such a view reads
// it.
void OpenBigPageRuns(benchmark::State& state, bool firstLevel)
{
    const BigPage& page = TheBigPage();
    if (page.path.empty()) {
        state.SkipWithError("the page could not be written");
        return;
    }
    static CMangaSystem system;
    CTaskPool pool;
    for (auto _ : state) {
        if (firstLevel)
            state.PauseTiming();
        CMangaEngine opened(nullptr, &system);
        if (!OpenNativeDocument(opened, page.path, nullptr, nullptr, nullptr, &pool)
            || opened.GetLayerCount() != kiln::bench::BigPageSize::kLayers)
            state.SkipWithError("open failed");
        if (firstLevel) {
            state.ResumeTiming();
            for (int i = 0; i < opened.GetLayerCount(); ++i)
                benchmark::DoNotOptimize(std::as_const(opened.GetLayer(i)->mipmap32).Level(1));
        }
        state.PauseTiming();
        // The closed page's memory goes back, so each open starts cold.
        opened.Reset(1, 1);
        kiln::bench::HandBackFreedMemory();
        state.ResumeTiming();
    }
    state.counters["threads"] = pool.Threads();
    state.counters["file_MB"] = page.fileMB;
    state.counters["pixels_MB"] = page.pixelsMB;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["peak_per_pixels"] = PeakResidentMB() / page.pixelsMB;
}

// The whole open on every core: the file read, the tiles expanded and every
// layer's display levels (but level 1) and thumbnail built.
void BM_OpenBigPage(benchmark::State& state)
{
    OpenBigPageRuns(state, false);
}
BENCHMARK(BM_OpenBigPage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FirstLevelAfterOpen(benchmark::State& state)
{
    OpenBigPageRuns(state, true);
}
BENCHMARK(BM_FirstLevelAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The first zoom-out after the open as a view makes it: one frame of the
// classic display at 33 % in a 3840 x 2160 window, which draws every shown
// layer from its half-size level, so that level is built for those layers
// alone. The argument is how many layers are shown (the bottom ones; the
// rest hidden, as on a page with its sketch and alternative layers off).
// The view's own window images (about 35 MB each) count in the peak.
void BM_FirstZoomOutAfterOpen(benchmark::State& state)
{
    const BigPage& page = TheBigPage();
    if (page.path.empty()) {
        state.SkipWithError("the page could not be written");
        return;
    }
    static CMangaSystem system;
    system.RulerShow = false;
    CTaskPool pool;
    int32_t built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CMangaEngine opened(nullptr, &system);
        if (!OpenNativeDocument(opened, page.path, nullptr, nullptr, nullptr, &pool)
            || opened.GetLayerCount() != kiln::bench::BigPageSize::kLayers)
            state.SkipWithError("open failed");
        for (int i = 0; i < opened.GetLayerCount(); ++i)
            opened.GetLayer(i)->prop.visible = i < state.range(0);
        {
            CEngineViewDocument adapter(opened);
            CMangaView view;
            view.SetDocument(&adapter);
            view.SetViewSize(3840, 2160);
            view.Info().SetZoom(0.33);
            view.CenterOn(opened.width / 2.0, opened.height / 2.0);
            state.ResumeTiming();
            view.UpdateLayout(true, false, -1);
            view.Redraw(nullptr, true, false, true);
            state.PauseTiming();
        }
        built = 0;
        for (int i = 0; i < opened.GetLayerCount(); ++i)
            built += !opened.GetLayer(i)->mipmap32.IsFirstLevelOwed();
        opened.Reset(1, 1);
        kiln::bench::HandBackFreedMemory();
        state.ResumeTiming();
    }
    state.counters["levels_built"] = built;
    state.counters["file_MB"] = page.fileMB;
    state.counters["pixels_MB"] = page.pixelsMB;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["peak_per_pixels"] = PeakResidentMB() / page.pixelsMB;
}
BENCHMARK(BM_FirstZoomOutAfterOpen)
    ->ArgName("shown")
    ->Arg(kiln::bench::BigPageSize::kLayers)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The reference: the file's bytes read once.
void BM_ReadBigPageBytes(benchmark::State& state)
{
    const BigPage& page = TheBigPage();
    for (auto _ : state) {
        CFileRead file;
        if (!file.Load(page.path))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(file.GetSize());
    }
    state.counters["file_MB"] = page.fileMB;
}
BENCHMARK(BM_ReadBigPageBytes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
