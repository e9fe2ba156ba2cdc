// Layer mirror and upside down of a full A4 page at 600 dpi (4961 x 7016,
// 32-bit, every tile allocated), whole and over a 2000 x 2000 rectangular
// selection, undo record included, each beside memcpy of the bytes the
// flip moves in the same run. The undo store is replaced outside the timing
// before every pass, so no pass pays for dropping an old record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "commands/EditLayerFlip.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "support/InkedPage.h"
#include "support/MemcpyReference.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;

constexpr int32_t kRectSide = 2000;

struct FlipPage {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument viewDocument { doc };
    CMangaView view;
    TEditContext context;
    explicit FlipPage(bool rect)
    {
        doc.NewCanvas(inked_page::kWidth, inked_page::kHeight, TLayerKind::Bits32);
        inked_page::Draw(doc.GetActiveLayer()->pixels32);
        doc.SnapshotActiveLayer();
        view.SetDocument(&viewDocument);
        view.SetViewSize(800, 600);
        context.view = &view;
        if (rect) {
            CMangaSelect& s = *doc.GetActiveSelection();
            for (int32_t y = 1000; y < 1000 + kRectSide; ++y)
                for (int32_t x = 1200; x < 1200 + kRectSide; ++x)
                    s.mask.SetPixel(x, y, 255);
            s.state = 1;
        }
    }
};

template <TChange (*Flip)(TEditContext&)> void BM_Flip(benchmark::State& state)
{
    static FlipPage whole(false), rect(true);
    FlipPage& page = state.range(0) ? rect : whole;
    for (auto _ : state) {
        state.PauseTiming();
        auto undo = std::make_unique<CMangaUndo>();
        page.context.undo = undo.get();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Flip(page.context));
        state.PauseTiming();
        page.context.undo = nullptr;
        undo.reset();
        state.ResumeTiming();
    }
    const int64_t pixels
        = state.range(0) ? int64_t { kRectSide } * kRectSide : int64_t { inked_page::kWidth } * inked_page::kHeight;
    state.SetBytesProcessed(state.iterations() * pixels * 4);
}
BENCHMARK(BM_Flip<&EditLayerMirror>)->Name("BM_MirrorA4")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flip<&EditLayerUpsideDown>)->Name("BM_UpsideDownA4")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MemcpyFlip(benchmark::State& state)
{
    const int64_t pixels
        = state.range(0) ? int64_t { kRectSide } * kRectSide : int64_t { inked_page::kWidth } * inked_page::kHeight;
    MemcpyBytes(state, static_cast<size_t>(pixels * 4));
}
BENCHMARK(BM_MemcpyFlip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
