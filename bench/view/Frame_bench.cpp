// Frames of an A4 600 dpi page of 20 layers into a 1920 x 1080 view, in
// the classic and the direct display at zoom 0.25, 1 and 4, beside 20
// frame-sized memcpys (one per layer) in the same run; the rectangle
// redraw of a 256 x 256 stroke segment and of a 24 x 24 pen dab against a
// whole frame; and a direct-display drag frame served from cached tiles.
//
// Layer 0 covers the page; the other 19 each cover a 1536 x 1536 square
// spread over the page, half of them clipping onto the one below.
#include <benchmark/benchmark.h>

#include "support/MemcpyReference.h"

#include <cstdint>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;
constexpr int32_t kLayers = 20;
constexpr int32_t kSquare = 1536;
constexpr int32_t kViewW = 1920;
constexpr int32_t kViewH = 1080;

uint32_t PixelAt(int32_t x, int32_t y, int32_t layer)
{
    const uint32_t h = static_cast<uint32_t>(x + layer) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    const uint32_t alpha = ((x / 37 + y / 23) % 4 == 0) ? (h >> 24) : 255u;
    return alpha << 24 | (h & 0x00ffffffu);
}

void PaintSquare(CMangaLayer& layer, int32_t index, int32_t x0, int32_t y0, int32_t w, int32_t h)
{
    for (int32_t r = y0 / 128; r < (y0 + h + 127) / 128 && r < layer.pixels32.TilesDown(); ++r)
        for (int32_t c = x0 / 128; c < (x0 + w + 127) / 128 && c < layer.pixels32.TilesAcross(); ++c) {
            uint32_t* px = layer.pixels32.GetTile(c, r)->Data();
            for (int32_t y = 0; y < 128; ++y)
                for (int32_t x = 0; x < 128; ++x)
                    px[y * 128 + x] = PixelAt(128 * c + x, 128 * r + y, index);
        }
    layer.UpdateAllCaches();
}

struct Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument adapter { doc };
    CMangaView view;

    Page()
    {
        system.RulerShow = false;
        doc.NewCanvas(kPageW, kPageH, TLayerKind::Bits32);
        PaintSquare(*doc.GetLayer(0), 0, 0, 0, kPageW, kPageH);
        for (int32_t i = 1; i < kLayers; ++i) {
            CMangaLayer& layer = *doc.InsertLayer(i, TLayerKind::Bits32);
            layer.prop.clipping = i % 2 == 0;
            const int32_t x = (i * 977) % (kPageW - kSquare) / 128 * 128;
            const int32_t y = (i * 1931) % (kPageH - kSquare) / 128 * 128;
            PaintSquare(layer, i, x, y, kSquare, kSquare);
        }
        view.SetDocument(&adapter);
    }

    void Show(bool direct, double zoom)
    {
        system.NewView = direct;
        view.Info().SetZoom(zoom);
        view.SetViewSize(kViewW, kViewH);
        view.CenterOn(kPageW / 2.0, kPageH / 2.0);
        view.UpdateLayout(true, false, -1);
    }
};

Page& ThePage()
{
    static Page page;
    return page;
}

void BM_Frame(benchmark::State& state, bool direct)
{
    Page& page = ThePage();
    page.Show(direct, state.range(0) / 100.0);
    for (auto _ : state) {
        page.view.Redraw(nullptr, true, false, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Frame, classic, false)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, direct, true)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// The reference: one frame-sized copy per layer.
void BM_MemcpyTwentyFrames(benchmark::State& state)
{
    MemcpyBytes(state, size_t(kViewW) * kViewH * 4, kLayers);
}
BENCHMARK(BM_MemcpyTwentyFrames)->Unit(benchmark::kMillisecond);

// A stroke segment's refresh at zoom 1, where it is largest on screen.
void BM_StrokeRect(benchmark::State& state, bool direct)
{
    Page& page = ThePage();
    page.Show(direct, 1.0);
    page.view.Redraw(nullptr, true, false, false);
    for (auto _ : state) {
        page.view.RedrawRect(nullptr, kPageW / 2 - 128, kPageH / 2 - 128, 256, 256);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_StrokeRect, classic, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StrokeRect, direct, true)->Unit(benchmark::kMicrosecond);

// A small pen's refresh at zoom 1: 24 x 24 pixels at an offset inside a
// tile, where each layer row gives a few pixels of a 128-pixel tile row.
void BM_PenRect(benchmark::State& state, bool direct)
{
    Page& page = ThePage();
    page.Show(direct, 1.0);
    page.view.Redraw(nullptr, true, false, false);
    for (auto _ : state) {
        page.view.RedrawRect(nullptr, kPageW / 2 + 37, kPageH / 2 + 21, 24, 24);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_PenRect, classic, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PenRect, direct, true)->Unit(benchmark::kMicrosecond);

// A drag frame once every tile it needs is cached: forced recomposition
// between two positions 300 pixels apart.
void BM_DirectDragFromCache(benchmark::State& state)
{
    Page& page = ThePage();
    page.Show(true, 1.0);
    page.view.InvalidateMarginBuffer();
    page.view.Redraw(nullptr, true, true, true);
    double step = 300;
    for (auto _ : state) {
        page.view.Info().Scroll(step, 0);
        step = -step;
        page.view.Redraw(nullptr, true, true, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectDragFromCache)->Unit(benchmark::kMillisecond);

} // namespace
