// Lifting a selection for a move, and the document thumbnail.
//
// The lift of a 3000 x 3000 soft selection of a 32-bit layer (copy into
// the floating image, the saved copy, the cut to the mask, the floating
// chain, and for a move the erase and the layer's cache refresh) beside a
// memcpy of the 3000 x 3000 x 4 bytes it lifts. The thumbnail of an A4
// 600 dpi page of 20 layers (ten 32-bit, ten 8-bit, each a painted band),
// the way a saved page gets its picture.
#include <benchmark/benchmark.h>

#include "support/MemcpyReference.h"

#include <cstdint>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;

constexpr int32_t kSide = 3000;
constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;

uint32_t PixelAt(int32_t x, int32_t y)
{
    const uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    return 0xff000000u | (h & 0x00ffffffu);
}

// A 3200 x 3200 layer painted everywhere, a selection of 3000 x 3000 whose
// edge fades over 64 pixels.
struct LiftPage {
    CMangaEngine doc { nullptr, nullptr };
    CEngineViewDocument page { doc };
    CMangaView view;
    LiftPage()
    {
        doc.NewCanvas(3200, 3200, TLayerKind::Bits32);
        CMangaLayer& layer = *doc.GetActiveLayer();
        for (int32_t y = 0; y < 3200; ++y)
            for (int32_t x = 0; x < 3200; ++x)
                layer.pixels32.SetPixel(x, y, PixelAt(x, y));
        layer.UpdateAllCaches();
        CImageTile8& mask = doc.GetActiveSelection()->mask;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                const int32_t edge = std::min(std::min(x, y), std::min(kSide - 1 - x, kSide - 1 - y));
                mask.SetPixel(100 + x, 100 + y, static_cast<uint8_t>(edge >= 64 ? 255 : 4 * edge + 3));
            }
        view.SetDocument(&page);
    }
};

LiftPage& Lift()
{
    static LiftPage page;
    return page;
}

void BM_LiftSoftSelectionCopy(benchmark::State& state)
{
    LiftPage& p = Lift();
    for (auto _ : state) {
        p.view.LiftSelection(false, false);
        benchmark::ClobberMemory();
    }
    p.view.FreeFloating();
    state.SetBytesProcessed(state.iterations() * int64_t { kSide } * kSide * 4);
}

// The move lifts and erases; the cancel that puts the layer back is not timed.
void BM_LiftSoftSelectionMove(benchmark::State& state)
{
    LiftPage& p = Lift();
    for (auto _ : state) {
        p.view.LiftSelection(true, false);
        benchmark::ClobberMemory();
        state.PauseTiming();
        p.view.RestoreLiftedPixels();
        state.ResumeTiming();
    }
    p.view.FreeFloating();
    state.SetBytesProcessed(state.iterations() * int64_t { kSide } * kSide * 4);
}

void BM_MemcpyLiftBytes(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kSide } * kSide * 4);
}

void BM_ThumbnailA4TwentyLayers(benchmark::State& state)
{
    static CMangaEngine doc(nullptr, nullptr);
    if (doc.GetLayerCount() == 0) {
        doc.Reset(kPageW, kPageH);
        const int32_t band = kPageH / 5;
        for (int32_t i = 0; i < 20; ++i) {
            CMangaLayer& layer = *doc.InsertLayer(i, i % 2 ? TLayerKind::Bits8 : TLayerKind::Bits32);
            const int32_t top = (i * band / 4) % (kPageH - band);
            if (layer.kind == TLayerKind::Bits32) {
                TFillInfo32 fill;
                fill.color = 0x80000000u | (PixelAt(i, i) & 0xffffffu);
                layer.pixels32.FillRect(fill, 0, top, kPageW, band);
            } else {
                TFillInfo8 fill;
                fill.value = static_cast<uint8_t>(40 + 10 * i);
                layer.pixels8.FillRect(fill, 0, top, kPageW, band);
            }
            layer.UpdateAllCaches();
        }
        doc.SetPreviewSize(200, 283);
    }
    CImage32 thumb(256, 362);
    for (auto _ : state) {
        RenderDocumentThumbnail(doc, thumb);
        benchmark::DoNotOptimize(thumb.Data());
    }
}

BENCHMARK(BM_LiftSoftSelectionCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiftSoftSelectionMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLiftBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailA4TwentyLayers)->Unit(benchmark::kMillisecond);

} // namespace
