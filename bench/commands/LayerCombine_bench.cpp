// Merge down of two 32-bit layers of noise on an A4 600 dpi page (every
// pixel a colour and an alpha of its own, which LZ4 cannot shrink), as the
// layer command runs it: the undo record of both layers, then the merge.
// The undo that puts the page back, and dropping the store, are not timed;
// the records' pages are kept for the next pass or not.
// Beside it, in the same run: LZ4 of the bytes of both layers into a block
// that lives on (what the record cannot do without), and memcpy of those
// bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/TEditContext.h"
#include "commands/layers/LayerStack.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/UndoRedo.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"
#include "support/MemcpyReference.h"
#include "util/Compression.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;
constexpr int64_t kLayerBytes = int64_t { kPageW } * kPageH * 4;

struct NoDisplay final : IUndoDisplay {
    void Layout(int32_t) override { }
    void Redraw() override { }
    void RedrawRect(int32_t, int32_t, int32_t, int32_t) override { }
    void CenterOnCanvas() override { }
};

void FillNoise(CImageTile32& pixels, uint32_t& state)
{
    std::vector<uint32_t> row(static_cast<size_t>(kPageW));
    for (int32_t y = 0; y < kPageH; ++y) {
        for (uint32_t& p : row) {
            state = state * 1664525u + 1013904223u;
            p = state;
        }
        pixels.WriteSpan(row.data(), 0, y, kPageW);
    }
}

// The upper layer at two thirds opacity, active, as a user merges it down.
struct NoisyPage {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument viewDocument { doc };
    CMangaView view;
    TEditContext context;
    NoisyPage()
    {
        doc.NewCanvas(kPageW, kPageH, TLayerKind::Bits32);
        doc.InsertLayer(1, TLayerKind::Bits32);
        uint32_t state = 12345;
        FillNoise(doc.GetLayer(0)->pixels32, state);
        FillNoise(doc.GetLayer(1)->pixels32, state);
        doc.GetLayer(0)->UpdateAllCaches();
        doc.GetLayer(1)->UpdateAllCaches();
        doc.GetLayer(1)->prop.alpha = 170;
        doc.SetActiveLayer(1);
        doc.SnapshotActiveLayer();
        view.SetDocument(&viewDocument);
        view.SetViewSize(800, 600);
        context.view = &view;
    }
};

// arg: the megabytes of the records' huge pages kept between records: 128
// as the program keeps, 0 none (each record takes fresh pages from the
// system), 320 more than one record takes.
void BM_LayerCombineNoisyA4(benchmark::State& state)
{
    static NoisyPage page;
    CTilePacker32::SetPagePool(static_cast<size_t>(state.range(0)) << 20);
    NoDisplay display;
    // One pass first, untimed, leaves the pool as a session that dropped
    // such a record before finds it.
    const auto merge = [&display](benchmark::State* timing) {
        auto undo = std::make_unique<CMangaUndo>();
        page.context.undo = undo.get();
        if (timing)
            timing->ResumeTiming();
        benchmark::DoNotOptimize(LayerCombine(page.context));
        if (timing)
            timing->PauseTiming();
        ExecuteUndoRedo(0, page.doc, *undo, display);
        page.context.undo = nullptr;
    };
    merge(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        merge(&state);
        state.ResumeTiming();
    }
    CTilePacker32::SetPagePool(CTilePacker32::kPagePoolBytes);
    state.SetBytesProcessed(state.iterations() * 2 * kLayerBytes);
}
BENCHMARK(BM_LayerCombineNoisyA4)->Arg(0)->Arg(128)->Arg(320)->Unit(benchmark::kMillisecond)->UseRealTime();

// LZ4 of every 128 x 128 tile of both layers, one after another into one
// block kept between passes.
void BM_Lz4NoisyA4(benchmark::State& state)
{
    static NoisyPage page;
    constexpr int32_t kTileBytes = 128 * 128 * 4;
    const CImageTile32& upper = page.doc.GetLayer(1)->pixels32;
    const CImageTile32& lower = page.doc.GetLayer(0)->pixels32;
    const int64_t tiles = int64_t { upper.TilesAcross() } * upper.TilesDown() * 2;
    std::vector<uint8_t> out(static_cast<size_t>(tiles * Lz4Bound(kTileBytes)));
    for (auto _ : state) {
        size_t at = 0;
        for (const CImageTile32* image : { &upper, &lower }) {
            for (int32_t r = 0; r < image->TilesDown(); ++r) {
                for (int32_t c = 0; c < image->TilesAcross(); ++c) {
                    int32_t length = 0;
                    Lz4CompressBuffer(
                        image->FindTile(c, r)->Data(), kTileBytes, out.data() + at, length, Lz4Bound(kTileBytes));
                    at += static_cast<size_t>(length);
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * 2 * kLayerBytes);
}
BENCHMARK(BM_Lz4NoisyA4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyNoisyA4(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(2 * kLayerBytes));
}
BENCHMARK(BM_MemcpyNoisyA4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
