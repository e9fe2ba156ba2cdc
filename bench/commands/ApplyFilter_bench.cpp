// A Gaussian blur of radius 2 over a whole A4 page at 600 dpi (4961 x 7016,
// 32 bits, every tile allocated) through the Filter menu's road: the undo
// record, the kernel, the refresh. Besides the time, the counter
// peakAboveStartMiB is how far the process's peak resident size rose above
// what it held before the first pass (the page and its pristine copy): the
// memory a run needs on top of the page. Run it alone
// (--benchmark_filter=BM_GaussianBlurPage) so no other benchmark's peak
// counts. The bucket's benchmarks in this executable copy the same page with
// memcpy.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

#include "support/InkedPage.h"

#include "commands/ApplyFilter.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "image/CImageTile.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;

constexpr int64_t kLayerBytes = int64_t { inked_page::kWidth } * inked_page::kHeight * 4;

int64_t ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return int64_t { resident } * 4096;
}

int64_t PeakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t { usage.ru_maxrss } * 1024;
}

struct Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument viewDocument { doc };
    CMangaView view;
    CMangaUndo undo;
    TEditContext context;
    CImageTile32 pristine;

    Page()
    {
        doc.NewCanvas(inked_page::kWidth, inked_page::kHeight, TLayerKind::Bits32);
        inked_page::Draw(pristine);
        doc.GetActiveLayer()->pixels32.Assign(pristine);
        view.SetDocument(&viewDocument);
        view.SetViewSize(800, 600);
        context.view = &view;
        context.undo = &undo;
    }
};

void BM_GaussianBlurPage(benchmark::State& state)
{
    const auto page = std::make_unique<Page>();
    const int64_t start = ResidentBytes();
    for (auto _ : state) {
        state.PauseTiming();
        page->doc.GetActiveLayer()->pixels32.Assign(page->pristine);
        page->undo.Clear();
        state.ResumeTiming();
        ApplyGaussianBlur(page->context, { 2.0 });
    }
    state.counters["peakAboveStartMiB"] = double(PeakResidentBytes() - start) / (1 << 20);
    state.counters["layerMiB"] = double(kLayerBytes) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * kLayerBytes);
}
BENCHMARK(BM_GaussianBlurPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
