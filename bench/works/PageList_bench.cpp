// The work tab's page list repainted after a pointer move: 500 pages at the
// largest row height in a 300 x 900 list, against copying the list's
// buffer once, in the same run. Labels go through the panel text writer,
// which is not installed here: the figure is the list's own drawing.
#include <benchmark/benchmark.h>

#include "support/MemcpyReference.h"
#include "works/CMangaViewProject.h"

namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 900;

// Pages with documents (thumbnails of an A4 page at size 150) and blank
// ones, scrolled to the middle of the list.
kiln::CMangaViewProject& TheWork()
{
    static kiln::CMangaViewProject work = [] {
        kiln::CMangaViewProject w;
        w.SetThumbSize(150);
        w.ResetPages(500);
        kiln::CImage32 thumb(97, 138);
        thumb.Fill(0xFFF0E8D0u);
        for (int32_t i = 0; i < w.GetPageCount(); i += 2) {
            w.pages[size_t(i)].filename = "page.mdp";
            w.pages[size_t(i)].thumbnail = thumb;
        }
        w.pages[40].spread = true;
        w.Resize(nullptr, kWidth, kHeight);
        w.Paint(nullptr);
        return w;
    }();
    return work;
}

void BM_PageListPaintAfterMove(benchmark::State& state)
{
    kiln::CMangaViewProject& work = TheWork();
    int32_t x = 60;
    for (auto _ : state) {
        x = x == 60 ? 200 : 60;
        work.MouseMove(nullptr, x, 400);
        work.Paint(nullptr);
        benchmark::DoNotOptimize(work.view.Data());
    }
}
BENCHMARK(BM_PageListPaintAfterMove)->Unit(benchmark::kMicrosecond);

void BM_MemcpyListBuffer(benchmark::State& state)
{
    MemcpyBytes(state, size_t(kWidth) * kHeight * 4);
}
BENCHMARK(BM_MemcpyListBuffer)->Unit(benchmark::kMicrosecond);

} // namespace
