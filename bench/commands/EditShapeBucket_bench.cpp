// The bucket on an A4 page at 600 dpi (4961 x 7016) of line art and tone
// on white: a click in the white, whose region threads between the lines
// and, in the lower half, between the dots of the tone, grown in the
// rendered page (sample 0) and in the layer's own pixels (sample 1), then
// painted with its undo step. The layer is put back outside the timing
// before every pass. Beside it, tracing the outline of that page-sized
// region, and memcpy of the layer's bytes in the same run.
#include <benchmark/benchmark.h>

#include <memory>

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

struct Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument viewDocument { doc };
    CMangaView view;
    CMangaUndo undo;
    CMangaControl tools;
    TEditContext context;
    CImageTile32 pristine;

    Page()
    {
        doc.NewCanvas(inked_page::kWidth, inked_page::kHeight, TLayerKind::Bits32);
        inked_page::Draw(pristine);
        view.SetDocument(&viewDocument);
        view.SetViewSize(800, 600);
        context.view = &view;
        context.undo = &undo;
        context.control = &tools;
        tools.bucketThreshold = 16;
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
