// FloodFillRendered of the white between line art and tone on an A4 page
// at 600 dpi (4961 x 7016, one 32-bit layer), the rendered rows made on
// demand and dropped after each fill as the commands do, beside a memcpy of
// the page's 32-bit bytes in the same run. Peak memory in MB: the heap
// taken through operator new (the cached rows, the seeds) at its highest,
// plus the mask's tile pixels.
#include <benchmark/benchmark.h>

#define PW_HEAP_PEAK_DEFINE
#include "../tests/support/HeapPeak.h"
#include "support/InkedPage.h"
#include "support/MemcpyReference.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/FloodFillRendered.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

namespace {

constexpr size_t kPagePixels = size_t { inked_page::kWidth } * inked_page::kHeight;

struct Document {
    kiln::CMangaSystem system;
    kiln::CMangaEngine doc { nullptr, &system };
    Document()
    {
        doc.Reset(inked_page::kWidth, inked_page::kHeight);
        kiln::CMangaLayer& layer = *doc.InsertLayer(0, kiln::TLayerKind::Bits32);
        inked_page::Draw(layer.pixels32);
    }
};

void BM_FloodFillRendered(benchmark::State& state)
{
    static Document page;
    int64_t peak = 0;
    for (auto _ : state) {
        kiln::CImageTile8 mask;
        mask.Resize(inked_page::kWidth, inked_page::kHeight);
        heap_peak::Scope heap;
        benchmark::DoNotOptimize(kiln::FloodFillRendered(page.doc, mask, 5, 5, 255, 16, false, nullptr, nullptr));
        peak = heap.Peak() + int64_t { mask.CountTiles() } * 128 * 128;
        page.doc.ClearOverlay();
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPagePixels * 4));
}
BENCHMARK(BM_FloodFillRendered)->Unit(benchmark::kMillisecond);

void BM_MemcpyRenderedPage(benchmark::State& state)
{
    MemcpyBytes(state, kPagePixels * 4);
}
BENCHMARK(BM_MemcpyRenderedPage)->Unit(benchmark::kMillisecond);

} // namespace
