// Printing an A4 page at 600 dpi (4961 x 7016, one 1-bit layer of line art
// and a dot screen) to a PDF file on an A4 600 dpi PDF printer, band by
// band: through the program's print job, which stores the bands without
// loss, beside the same bands drawn as a plain QPainter draws them, which
// Qt's PDF engine stores as JPEG. Time for the whole print (render, encode,
// write) and the file's size (pdf_MB).
//
// Run: build/bench/app/app_bench --benchmark_filter='PrintPdf'
#include <benchmark/benchmark.h>

#include "support/InkedPage.h"
#include "support/QtBenchApplication.h"

#include "app/files/DocPrintPage.h"
#include "commands/DocRenderToPrinter.h"
#include "dialogs/GetPrinterPageInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/CImageTile.h"
#include "platform/PrintJob.h"
#include "platform_qt/QtPrintJob.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {

using namespace kiln;

struct TonePage {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    TonePage()
    {
        CImageTile32 art;
        inked_page::Draw(art);
        doc.NewCanvas(inked_page::kWidth, inked_page::kHeight, TLayerKind::Bits1);
        doc.SetDPI(600);
        CMangaLayer& layer = *doc.GetLayer(0);
        for (int32_t y = 0; y < inked_page::kHeight; ++y)
            for (int32_t x = 0; x < inked_page::kWidth; ++x)
                if (art.GetPixel(x, y) == inked_page::kBlack)
                    layer.pixels1.SetPixel(x, y, 1);
        layer.UpdateAllCaches();
    }
};

TonePage& SharedPage()
{
    static TonePage page;
    return page;
}

// The print job as it drew before: each band with drawImage on a painter
// with no hints.
class PlainPainterJob final : public IPrintJob {
public:
    explicit PlainPainterJob(QPrinter& printer)
        : m_printer(printer)
    {
    }
    bool Begin() override { return m_painter.begin(&m_printer); }
    bool NewPage() override { return m_printer.newPage(); }
    void DrawBand(int32_t x, int32_t y, const uint32_t* pixels, int32_t width, int32_t height) override
    {
        const QImage band(reinterpret_cast<const uchar*>(pixels), width, height, static_cast<qsizetype>(width) * 4,
            QImage::Format_RGB32);
        m_painter.drawImage(QPoint(x, y), band);
    }
    void End() override { m_painter.end(); }

private:
    QPrinter& m_printer;
    QPainter m_painter;
};

template <typename Job> void PrintToPdf(benchmark::State& state)
{
    bench::QtBenchApplication();
    TonePage& page = SharedPage();
    const QString file = QDir::temp().filePath(QStringLiteral("panelwise-print-bench.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        TPrinterPageInfo info;
        GetPrinterPageInfo(info, &printer);
        const TPrintArea area = PrintAreaOf(info);
        Job job(printer);
        benchmark::DoNotOptimize(DocRenderToPrinter(job, page.doc, area, PrintTopLeft));
    }
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(file).size()) / (1 << 20);
    QFile::remove(file);
}

void BM_PrintPdfLossless(benchmark::State& state)
{
    PrintToPdf<QtPrintJob>(state);
}
BENCHMARK(BM_PrintPdfLossless)->Unit(benchmark::kMillisecond);

void BM_PrintPdfJpegReference(benchmark::State& state)
{
    PrintToPdf<PlainPainterJob>(state);
}
BENCHMARK(BM_PrintPdfJpegReference)->Unit(benchmark::kMillisecond);

} // namespace
