// Edit > Fill of an A4 page at 600 dpi (4961 x 7016) with everything
// selected, on an empty 32-bit layer: the whole command (undo record,
// paint through the mask, refresh of the layer's caches and snapshot) and
// its paint step alone, each beside memcpy of the bytes the paint moves
// (per pixel of the mask's tiles its byte and the layer pixel). The layer
// is emptied outside the timing before every pass, as a first fill finds
// it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "commands/EditFillSelected.h"
#include "commands/EditSelect.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"
#include "support/MemcpyReference.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;

constexpr int32_t kPageW = 4961;
constexpr int32_t kPageH = 7016;
constexpr uint32_t kColour = 0xff203040;

struct Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    CMangaUndo undo;
    TEditContext context;

    Page()
    {
        doc.NewCanvas(kPageW, kPageH, TLayerKind::Bits32);
        doc.SnapshotActiveLayer();
        view.SetDocument(&page);
        view.SetViewSize(200, 150);
        context.view = &view;
        context.undo = &undo;
        EditSelectAll(context);
    }
    CMangaLayer& Layer() { return *doc.GetActiveLayer(); }
    const CImageTile8& Mask() { return doc.GetActiveSelection()->mask; }
    void Empty()
    {
        Layer().pixels32.FreeTiles();
        undo.Clear();
    }
    int64_t TouchedBytes() { return int64_t { Mask().CountTiles() } * 128 * 128 * (4 + 1); }
};

Page& SharedPage()
{
    static const std::unique_ptr<Page> page = std::make_unique<Page>();
    return *page;
}

void BM_EditFillSelected32(benchmark::State& state)
{
    Page& page = SharedPage();
    // One untimed pass: the first of a run also grows the heap.
    page.Empty();
    EditFillSelected(page.context, kColour);
    for (auto _ : state) {
        state.PauseTiming();
        page.Empty();
        state.ResumeTiming();
        benchmark::DoNotOptimize(EditFillSelected(page.context, kColour));
    }
    state.SetBytesProcessed(state.iterations() * page.TouchedBytes());
}

// The paint step: the mask blitted as coverage into the layer, op 25.
void BM_PaintThroughFullMask32(benchmark::State& state)
{
    Page& page = SharedPage();
    TBltInfo32 info;
    info.op = BltOp::NormalAlpha;
    info.paintColor = kColour;
    for (auto _ : state) {
        state.PauseTiming();
        page.Empty();
        state.ResumeTiming();
        page.Layer().pixels32.BltTile8(info, 0, 0, page.Mask(), 0, 0, kPageW, kPageH);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * page.TouchedBytes());
}

void BM_MemcpyFillBytes(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(SharedPage().TouchedBytes()));
}

BENCHMARK(BM_EditFillSelected32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintThroughFullMask32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFillBytes)->Unit(benchmark::kMillisecond);

} // namespace
