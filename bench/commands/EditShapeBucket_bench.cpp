// The bucket on an A4 page at 600 dpi (4961 x 7016) of line art and tone
// on white: a click in the white, whose region threads between the lines
// and, in the lower half, between the dots of the tone, grown in the
// rendered page (sample 0) and in the layer's own pixels (sample 1), then
// painted with its undo step. The layer is put back outside the timing
// before every pass. Beside it, tracing the outline of that page-sized
// region, and memcpy of the layer's bytes in the same run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/InkedPage.h"
#include "support/MemcpyReference.h"

#include "commands/EditShapeBucket.h"
#include "commands/TEditContext.h"
#include "commands/TraceMaskContour.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/FloodFillRendered.h"
#include "image/CImageTile.h"
#include "toolstate/CMangaControl.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;

constexpr int64_t kLayerBytes = int64_t { inked_page::kWidth } * inked_page::kHeight * 4;

// A page with the view, undo store, tool state and edit context the bucket
// reaches it through: one empty layer of the kind.
struct NewPage {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument viewDocument { doc };
    CMangaView view;
    CMangaUndo undo;
    CMangaControl tools;
    TEditContext context;

    NewPage(int32_t width, int32_t height, TLayerKind kind)
    {
        doc.NewCanvas(width, height, kind);
        view.SetDocument(&viewDocument);
        view.SetViewSize(800, 600);
        context.view = &view;
        context.undo = &undo;
        context.control = &tools;
        tools.bucketThreshold = 16;
    }
};

struct Page : NewPage {
    CImageTile32 pristine;

    Page()
        : NewPage(inked_page::kWidth, inked_page::kHeight, TLayerKind::Bits32)
    {
        inked_page::Draw(pristine);
    }
    void Restore()
    {
        doc.GetActiveLayer()->pixels32.Assign(pristine);
        doc.ClearOverlay();
        undo.Clear();
    }
};

Page& SharedPage()
{
    static const std::unique_ptr<Page> page = std::make_unique<Page>();
    return *page;
}

void BM_Bucket(benchmark::State& state, int32_t sample)
{
    Page& page = SharedPage();
    page.tools.bucketSource = sample;
    for (auto _ : state) {
        state.PauseTiming();
        page.Restore();
        state.ResumeTiming();
        EditShapeBucket(page.context, 5, 5, 0xff203040u, 0, nullptr);
    }
    state.SetBytesProcessed(state.iterations() * kLayerBytes);
}
BENCHMARK_CAPTURE(BM_Bucket, rendered, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bucket, layer, 1)->Unit(benchmark::kMillisecond);

long MinorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The first fill of a process against the later ones: three fills in the
// rendered page at the same point, each timed alone (milliseconds, counters
// first, second, third) with the page faults it took beside it (the memory
// it touched first; the machine's load moves the times, not the faults).
// Arguments: the layer's depth, and 0 for three fills of one new page (the
// first paints every pixel, the later ones repaint them) or 1 for one fill
// of each of three new pages (each paints an empty layer: what differs is
// only what the process built before). The pages are B4 at 600 dpi
// (6071 x 8598) as File > New makes them. Run each alone in its own process
// (--benchmark_filter=BM_BucketFirstAndLater/32/1) so that no earlier
// benchmark has warmed what the first fill builds.
void BM_BucketFirstAndLater(benchmark::State& state)
{
    const auto kind = static_cast<TLayerKind>(state.range(0) == 32 ? 2 : state.range(0) == 8 ? 1 : 0);
    const bool freshPages = state.range(1) != 0;
    double ms[3] = {};
    long faults[3] = {};
    for (auto _ : state) {
        const auto newPage = [kind] {
            auto page = std::make_unique<NewPage>(6071, 8598, kind);
            page->doc.SnapshotActiveLayer();
            return page;
        };
        auto page = newPage();
        uint32_t colour = 0xff203040u;
        for (int i = 0; i < 3; ++i) {
            if (freshPages && i > 0)
                page = newPage();
            const long faultsBefore = MinorFaults();
            const auto start = std::chrono::steady_clock::now();
            EditShapeBucket(page->context, 5, 5, colour, 0, nullptr);
            ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            faults[i] = MinorFaults() - faultsBefore;
            colour ^= 0x00ffffffu;
        }
    }
    const char* names[3] = { "first", "second", "third" };
    for (int i = 0; i < 3; ++i) {
        state.counters[names[i]] = ms[i];
        state.counters[std::string(names[i]) + "Faults"] = double(faults[i]);
    }
}
BENCHMARK(BM_BucketFirstAndLater)->ArgsProduct({ { 32, 8 }, { 0, 1 } })->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TraceMaskContour(benchmark::State& state)
{
    Page& page = SharedPage();
    page.Restore();
    CImageTile1 region;
    region.Resize(inked_page::kWidth, inked_page::kHeight);
    FloodFillRenderedExact(page.doc, region, 5, 5, 1, nullptr, nullptr);
    page.doc.ClearOverlay();
    for (auto _ : state) {
        state.PauseTiming();
        CImageTile1 mask;
        mask.Assign(region);
        PointList outline;
        state.ResumeTiming();
        TraceMaskContour(mask, 5, 5, outline, true);
        benchmark::DoNotOptimize(outline.data());
    }
    state.SetBytesProcessed(state.iterations() * kLayerBytes);
}
BENCHMARK(BM_TraceMaskContour)->Unit(benchmark::kMillisecond);

void BM_MemcpyLayer(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(kLayerBytes));
}
BENCHMARK(BM_MemcpyLayer)->Unit(benchmark::kMillisecond);

} // namespace
