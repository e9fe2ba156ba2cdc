// Printing an A4 page at 300 dpi (2480 x 3508) of line art on a 600 dpi
// printer: the scaled path of DocRenderToPrinter into a job that keeps
// nothing, against the plain way of the same run: the flat page as one
// QImage scaled (QImage::scaled) and drawn once with drawImage onto a
// printer-sized QImage. Time and peak heap of each: images and QImages
// come from malloc (large ones mapped), so the heap is read from malloc's
// own figures at the moments each way holds the most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <malloc.h>

#include "commands/DocRenderToPrinter.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/TCompositeOption.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"
#include "platform/PrintJob.h"
#include "support/InkedPage.h"

#include <QImage>
#include <QPainter>

namespace {

using namespace kiln;

// Bytes malloc has handed out and not had back, mapped blocks included.
int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

constexpr int32_t kW = 2480;
constexpr int32_t kH = 3508;
constexpr int32_t kPrinterDpi = 600;

// The page: line art (the inked page's black, every other pixel) on a
// transparent layer over white paper.
struct A4Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    A4Page()
    {
        doc.NewCanvas(kW, kH, TLayerKind::Bits32);
        doc.SetDPI(300);
        doc.GetLayer(0)->pixels32.Fill(0xffffffffu);
        int32_t index = 0;
        CMangaLayer& ink = *doc.AddLayer8(&index);
        CImageTile32 art;
        inked_page::Draw(art);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                if (art.GetPixel(x * 2, y * 2) == inked_page::kBlack)
                    ink.pixels8.SetPixel(x, y, 255);
    }
};

A4Page& SharedPage()
{
    static A4Page page;
    return page;
}

// A printer that looks at each band's first pixel, keeps nothing and
// notes the heap while the band exists.
struct NullJob final : IPrintJob {
    bool Begin() override { return true; }
    bool NewPage() override { return true; }
    void End() override { }
    void DrawBand(int32_t, int32_t, const uint32_t* pixels, int32_t, int32_t) override
    {
        benchmark::DoNotOptimize(pixels[0]);
        peak = std::max(peak, HeapInUse());
    }
    int64_t peak = 0;
};

TPrintArea A4At600()
{
    TPrintArea area;
    area.dpiX = area.dpiY = kPrinterDpi;
    area.offsetX = area.offsetY = 100;
    area.printableWidth = kW * 2 + 40;
    area.printableHeight = kH * 2 + 40;
    area.pageRectWidth = area.printableWidth;
    area.pageRectHeight = area.printableHeight;
    return area;
}

void BM_PrintA4At600(benchmark::State& state)
{
    A4Page& page = SharedPage();
    int64_t peak = 0;
    for (auto _ : state) {
        NullJob job;
        const int64_t base = HeapInUse();
        benchmark::DoNotOptimize(DocRenderToPrinter(job, page.doc, A4At600(), PrintCentre));
        peak = job.peak - base;
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}
BENCHMARK(BM_PrintA4At600)->Unit(benchmark::kMillisecond);

void BM_QImageScaledA4At600(benchmark::State& state)
{
    A4Page& page = SharedPage();
    const TPrintArea area = A4At600();
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t base = HeapInUse();
        CImageTile32 flat;
        flat.Resize(kW, kH);
        TCompositeOption option;
        page.doc.RenderCombinedTiles32(flat, option, 0, kH, nullptr);
        CImage32 flatImage(kW, kH);
        const TBltInfo32 copy;
        flatImage.BltTile32All(&copy, 0, 0, flat);
        const QImage image(reinterpret_cast<const uchar*>(flatImage.Data()), kW, kH, kW * 4, QImage::Format_ARGB32);
        const QImage scaled = image.scaled(kW * 2, kH * 2);
        QImage printer(area.printableWidth, area.printableHeight, QImage::Format_RGB32);
        printer.fill(Qt::white);
        QPainter painter(&printer);
        painter.drawImage(QPoint(20, 20), scaled);
        painter.end();
        benchmark::DoNotOptimize(printer.constBits());
        peak = HeapInUse() - base;
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}
BENCHMARK(BM_QImageScaledA4At600)->Unit(benchmark::kMillisecond);

} // namespace
