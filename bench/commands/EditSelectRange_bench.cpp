// The colour range and the magic wand on an A4 page at 600 dpi (4961 x
// 7016). The range scan reads every rendered pixel of a page of ten 32-bit
// layers (a white ground and nine layers of soft-edged colour bands), so
// it composites the page once and compares each pixel; the wand grows over
// the rendered white of a one-layer page and covers all of it. Each runs
// beside memcpy of the page's 32-bit pixels in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "commands/EditSelectAuto.h"
#include "commands/EditSelectRange.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "image/CImageTile.h"
#include "support/MemcpyReference.h"
#include "toolstate/CMangaControl.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;

constexpr int32_t kPageW = 4961;
constexpr int32_t kPageH = 7016;
constexpr size_t kPageBytes = size_t { kPageW } * kPageH * 4;

struct Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument viewDoc { doc };
    CMangaView view;
    CMangaUndo undo;
    CMangaControl control;
    TEditContext context;

    explicit Page(int32_t layers)
    {
        doc.NewCanvas(kPageW, kPageH, TLayerKind::Bits32);
        doc.GetLayer(0)->pixels32.Fill(0xffffffffu);
        for (int32_t i = 1; i < layers; ++i) {
            int32_t index = 0;
            CMangaLayer& layer = *doc.AddLayer32(&index);
            uint32_t* row = layer.pixels32.RowBuffer();
            // A band of its own height and colour, its alpha ramping over
            // the columns.
            const uint32_t colour = 0x00102030u * static_cast<uint32_t>(i);
            for (int32_t x = 0; x < kPageW; ++x)
                row[x] = static_cast<uint32_t>(x * 255 / kPageW) << 24 | colour;
            for (int32_t y = i * 600; y < i * 600 + 400 + i * 30 && y < kPageH; ++y)
                layer.pixels32.WriteRow(row, 0, y, kPageW);
        }
        view.SetDocument(&viewDoc);
        view.SetViewSize(200, 150);
        context.view = &view;
        context.undo = &undo;
        context.control = &control;
        control.rangeThreshold = 8;
        control.wandThreshold = 16;
        control.wandRef = false;
    }
};

void BM_MarkColorRange(benchmark::State& state)
{
    static const std::unique_ptr<Page> page = std::make_unique<Page>(10);
    for (auto _ : state)
        EditMarkColorRange(page->context, 30, 30, nullptr);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPageBytes));
}

void BM_SelectAutoWhitePage(benchmark::State& state)
{
    static const std::unique_ptr<Page> page = std::make_unique<Page>(1);
    for (auto _ : state) {
        EditSelectAuto(page->context, 100, 100, TSelectMode::New, 0, nullptr);
        state.PauseTiming();
        page->undo.Clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPageBytes));
}

void BM_MemcpyPage(benchmark::State& state)
{
    MemcpyBytes(state, kPageBytes);
}

BENCHMARK(BM_MarkColorRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAutoWhitePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPage)->Unit(benchmark::kMillisecond);

} // namespace
