// The fill of a shape into a layer: an A4 page at 600 dpi (4961 x 7016)
// whose coverage mask holds a large anti-aliased ellipse, painted into an
// empty 32-bit and 8-bit layer, without a selection and through one that
// covers the left three fifths of the page with a soft edge. Each runs
// beside memcpy of the bytes the fill touches in the same run: per pixel
// of the mask's tiles, its coverage byte, the layer pixel, and with a
// selection the selection byte. The layer is emptied outside the timing
// before every pass, so each pass paints, records and frees as a first
// fill does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "commands/EditFillMask.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "image/CImageTile.h"
#include "support/MemcpyReference.h"

namespace {

using namespace kiln;

constexpr int32_t kPageW = 4961;
constexpr int32_t kPageH = 7016;

// Coverage of the ellipse inscribed in 80 % of the page: 255 inside, a
// one-pixel ramp across the outline from the distance to it.
void PaintEllipse(CImageTile8& mask)
{
    const double cx = kPageW * 0.5, cy = kPageH * 0.5, a = kPageW * 0.4, b = kPageH * 0.4;
    uint8_t* row = mask.RowBuffer();
    for (int32_t y = 0; y < kPageH; ++y) {
        const double dy = y + 0.5 - cy;
        for (int32_t x = 0; x < kPageW; ++x) {
            const double dx = x + 0.5 - cx;
            const double f = std::sqrt(dx * dx / (a * a) + dy * dy / (b * b));
            const double gx = dx / (a * a), gy = dy / (b * b);
            const double grad = f > 0 ? std::sqrt(gx * gx + gy * gy) / f : 1.0;
            const double distance = (f - 1.0) / std::max(grad, 1e-9);
            const double c = std::clamp(0.5 - distance, 0.0, 1.0);
            row[x] = static_cast<uint8_t>(std::lround(c * 255.0));
        }
        mask.WriteRow(row, 0, y, kPageW);
    }
}

// Left three fifths selected, with a 64-pixel ramp at the right edge.
void PaintSelection(CImageTile8& selection)
{
    const int32_t edge = kPageW * 3 / 5;
    uint8_t* row = selection.RowBuffer();
    for (int32_t x = 0; x < kPageW; ++x)
        row[x] = static_cast<uint8_t>(std::clamp((edge - x) * 4, 0, 255));
    for (int32_t y = 0; y < kPageH; ++y)
        selection.WriteRow(row, 0, y, kPageW);
}

struct Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaUndo undo;
    CImageTile8 mask;
    CImageTile8 selection;
    int64_t maskPixels = 0;

    Page()
    {
        doc.NewCanvas(kPageW, kPageH, TLayerKind::Bits32);
        int32_t index = 0;
        doc.AddLayer8(&index);
        mask.Resize(kPageW, kPageH);
        PaintEllipse(mask);
        selection.Resize(kPageW, kPageH);
        PaintSelection(selection);
        maskPixels = int64_t { mask.CountTiles() } * 128 * 128;
    }

    // The active layer of the kind, empty; the active selection as asked.
    CMangaLayer& Prepare(TLayerKind kind, bool selected)
    {
        doc.SetActiveLayer(kind == TLayerKind::Bits32 ? 0 : 1);
        CMangaLayer& layer = *doc.GetActiveLayer();
        layer.pixels32.FreeTiles();
        layer.pixels8.FreeTiles();
        CMangaSelect& active = *doc.GetActiveSelection();
        if (selected)
            active.mask.Assign(selection);
        else
            active.mask.FreeTiles();
        undo.Clear();
        return layer;
    }
};

Page& SharedPage()
{
    static const std::unique_ptr<Page> page = std::make_unique<Page>();
    return *page;
}

template <TLayerKind Kind> NRECT Fill(Page& page)
{
    if constexpr (Kind == TLayerKind::Bits32)
        return EditFillMaskLayer32(0xff203040, page.mask, page.doc, page.undo, "Fill (Rect)");
    else
        return EditFillMaskLayer8(0xff203040, page.mask, page.doc, page.undo, "Fill (Rect)");
}

template <TLayerKind Kind> void RunFill(benchmark::State& state, bool selected)
{
    Page& page = SharedPage();
    // One untimed pass first: the first fill of a run also pays for the
    // heap growing to the layer's size.
    page.Prepare(Kind, selected);
    Fill<Kind>(page);
    for (auto _ : state) {
        state.PauseTiming();
        page.Prepare(Kind, selected);
        state.ResumeTiming();
        NRECT changed = Fill<Kind>(page);
        benchmark::DoNotOptimize(changed);
    }
    const int64_t pixelBytes = Kind == TLayerKind::Bits32 ? 4 : 1;
    state.SetBytesProcessed(state.iterations() * page.maskPixels * (pixelBytes + 1 + (selected ? 1 : 0)));
}

void BM_MemcpyTouched(benchmark::State& state, int64_t pixelBytes, bool selected)
{
    const int64_t bytes = SharedPage().maskPixels * (pixelBytes + 1 + (selected ? 1 : 0));
    MemcpyBytes(state, static_cast<size_t>(bytes));
}

void BM_EditFillMaskLayer32(benchmark::State& state, bool selected)
{
    RunFill<TLayerKind::Bits32>(state, selected);
}

void BM_EditFillMaskLayer8(benchmark::State& state, bool selected)
{
    RunFill<TLayerKind::Bits8>(state, selected);
}

BENCHMARK_CAPTURE(BM_EditFillMaskLayer32, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemcpyTouched, 32_plain, 4, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditFillMaskLayer32, selected, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemcpyTouched, 32_selected, 4, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditFillMaskLayer8, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemcpyTouched, 8_plain, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditFillMaskLayer8, selected, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemcpyTouched, 8_selected, 1, true)->Unit(benchmark::kMillisecond);

} // namespace
