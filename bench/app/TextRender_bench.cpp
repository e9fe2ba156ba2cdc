// A line of 40 characters drawn with the text renderer, which places and
// measures every character itself, against one QPainter::drawText of the
// same line into the same pixels: the reference in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include "image/CImage32.h"
#include "image/CTextRender.h"
#include "platform_qt/QtTextOutput.h"
#include "support/QtBenchApplication.h"
#include "util/NRECT.h"

namespace {

const char kLine[] = "Panelwise 漫画の吹き出し text, 40 chars!!!!!!!!";

void BM_DrawString40(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    kiln::QtTextOutput output;
    kiln::CTextRender text;
    text.SetFontHeight(24);
    text.SetAntialias(state.range(0) != 0);
    kiln::CImage32 image(800, 40);
    image.Fill(0xffffffffu);
    kiln::NRECT rect;
    for (auto _ : state) {
        text.DrawString(output, image, kLine, 2, 2, rect, true);
        benchmark::DoNotOptimize(image.Data());
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_DrawString40)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawString40Reference(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    kiln::CImage32 image(800, 40);
    image.Fill(0xffffffffu);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(20);
    font.setStyleStrategy(state.range(0) != 0 ? QFont::PreferAntialias : QFont::NoAntialias);
    const QString line = QString::fromUtf8(kLine);
    for (auto _ : state) {
        // The renderer lays its painter over the program's pixels on every
        // call; so does the reference.
        QImage target(
            reinterpret_cast<uchar*>(image.Data()), image.width, image.height, image.width * 4, QImage::Format_ARGB32);
        QPainter painter(&target);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(2, 22, line);
        benchmark::DoNotOptimize(image.Data());
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_DrawString40Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
