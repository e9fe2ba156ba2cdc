// Undo and redo of a 512 x 512 brush stroke on a 32-bit layer (capture of
// the twin, unpacking, cache refresh of the touched tiles; the thumbnail
// read after each step or not; a stroke starting after them or not),
// beside a memcpy
// of those tiles; and a clockwise canvas turn of an A4 600 dpi page of ten
// 8-bit layers whose ink covers a quarter of the page each, beside a memcpy
// of the pixel bytes the layers hold. One iteration of each engine
// benchmark is one step there and one step back, so the page and the
// history stay as they were.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CStrokeTransaction.h"
#include "engine/UndoRedo.h"
#include "image/CImage8.h"
#include "support/MemcpyReference.h"

namespace {

using namespace kiln;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;
constexpr int32_t kStroke = 512;
// Tiles of the stroke's rectangle (100, 100, 512, 512): 5 x 5.
constexpr int64_t kStrokeTiles = 25;
constexpr int32_t kLayers = 10;

struct NoDisplay final : IUndoDisplay {
    void Layout(int32_t) override { }
    void Redraw() override { }
    void RedrawRect(int32_t, int32_t, int32_t, int32_t) override { }
    void CenterOnCanvas() override { }
};

// A 2048 x 2048 32-bit page whose layer has every third pixel opaque.
CImageTile32& PaintedLayer(CMangaEngine& doc)
{
    doc.NewCanvas(2048, 2048, TLayerKind::Bits32);
    CImageTile32& pixels = doc.GetLayer(0)->pixels32;
    for (int32_t y = 0; y < 2048; ++y)
        for (int32_t x = 0; x < 2048; x += 3)
            pixels.SetPixel(x, y, 0xff000000u | static_cast<uint32_t>(x * 31 + y));
    return pixels;
}

// Arg 1: the layer panel reads the thumbnail after each step, as the
// program repaints it after each Ctrl+Z, which refreshes mip levels 1 and 2
// over the step; arg 0: nobody reads the thumbnail or the levels in between
// (several steps at once, the page shown at 100 %), so both are drawn only
// when next read; arg 2: as 1, and a stroke starts after each undo and
// redo, paying what the steps left owed (the active layer's snapshot, the
// levels below 2).
void BM_UndoRedoStroke512(benchmark::State& state)
{
    const bool read = state.range(0) != 0;
    const bool stroke = state.range(0) == 2;
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    CImageTile32& pixels = PaintedLayer(doc);
    CMangaUndo undo;
    undo.PushPixels32(pixels, NRECT(100, 100, kStroke, kStroke), 0, "Brush (Pen)");
    for (int32_t y = 100; y < 100 + kStroke; ++y)
        for (int32_t x = 100; x < 100 + kStroke; ++x)
            pixels.SetPixel(x, y, 0xff0000ffu);
    NoDisplay display;
    for (auto _ : state) {
        ExecuteUndoRedo(0, doc, undo, display);
        if (read)
            doc.GetLayer(0)->SettleThumbnail();
        ExecuteUndoRedo(1, doc, undo, display);
        if (read)
            doc.GetLayer(0)->SettleThumbnail();
        if (stroke) {
            const CStrokeTransaction start(doc, false);
        }
    }
    state.SetBytesProcessed(state.iterations() * 2 * kStrokeTiles * 128 * 128 * 4);
}
BENCHMARK(BM_UndoRedoStroke512)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Recording the same stroke again and again, in the steady state: with
// plain records (1) each push copies its tiles and packs the record before
// it, packed at once (0) each push packs its own.
void BM_PushStroke512(benchmark::State& state)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    CImageTile32& pixels = PaintedLayer(doc);
    CMangaUndo undo;
    undo.SetPlainRecordLimit(state.range(0) ? CMangaUndo::kPlainRecordLimit : 0);
    for (auto _ : state)
        undo.PushPixels32(pixels, NRECT(100, 100, kStroke, kStroke), 0, "Brush (Pen)");
    state.SetBytesProcessed(state.iterations() * kStrokeTiles * 128 * 128 * 4);
}
BENCHMARK(BM_PushStroke512)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MemcpyStrokeTiles(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(2 * kStrokeTiles * 128 * 128 * 4));
}
BENCHMARK(BM_MemcpyStrokeTiles)->Unit(benchmark::kMicrosecond);

CMangaEngine& TenLayerPage(int64_t& inkBytes)
{
    static CMangaSystem system;
    static CMangaEngine doc(nullptr, &system);
    static int64_t bytes = 0;
    if (doc.GetLayerCount() == 0) {
        doc.Reset(kPageW, kPageH);
        for (int32_t i = 0; i < kLayers; ++i) {
            CMangaLayer& layer = *doc.AddLayer8(nullptr);
            // Each layer inks its own quarter band of rows.
            const int32_t top = (i % 4) * kPageH / 4;
            for (int32_t y = top; y < top + kPageH / 4; ++y)
                for (int32_t x = 0; x < kPageW; x += 2)
                    layer.pixels8.SetPixel(x, y, static_cast<uint8_t>(x + y + i) | 1u);
            bytes += static_cast<int64_t>(layer.pixels8.CountTiles()) * 128 * 128;
        }
    }
    inkBytes = bytes;
    return doc;
}

void BM_RotateCanvasA4TenLayers(benchmark::State& state)
{
    int64_t bytes = 0;
    CMangaEngine& doc = TenLayerPage(bytes);
    for (auto _ : state) {
        doc.RotateCanvas(0, nullptr);
        doc.RotateCanvas(1, nullptr);
    }
    state.SetBytesProcessed(state.iterations() * 2 * bytes);
}
BENCHMARK(BM_RotateCanvasA4TenLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MemcpyPagePixels(benchmark::State& state)
{
    int64_t bytes = 0;
    TenLayerPage(bytes);
    MemcpyBytes(state, static_cast<size_t>(2 * bytes));
}
BENCHMARK(BM_MemcpyPagePixels)->Unit(benchmark::kMillisecond);

} // namespace
