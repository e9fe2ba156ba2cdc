// A 20-line balloon at 12 pt and 600 dpi with a 3-pixel edge, vertical and
// turned 0.3 rad, against QPainter::drawText of the same lines into a QImage
// of the same size in the same run: the reference is the glyph drawing
// alone, the balloon adds measuring, coverage, edge, the turns and the
// resampling.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include "image/CImage32.h"
#include "platform_qt/QtTextOutput.h"
#include "support/QtBenchApplication.h"
#include "vector/CTextBalloon.h"

namespace {

constexpr int kLines = 20;
const char kLine[] = "吹き出しの台詞、二十行 Panelwise";

kiln::CTextBalloon MakeBalloon()
{
    kiln::CTextBalloon balloon;
    balloon.SetFont("黑体", 134);
    balloon.size = 12.0;
    balloon.edgeWidth = 3;
    balloon.vertical = true;
    balloon.rotation = 0.3;
    for (int i = 0; i < kLines; ++i)
        balloon.AddLine(kLine);
    return balloon;
}

void BM_BalloonRender(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    kiln::QtTextOutput output;
    const kiln::CTextBalloon balloon = MakeBalloon();
    kiln::CImage32 image;
    for (auto _ : state) {
        balloon.Render(output, image, 600, state.range(0) != 0);
        benchmark::DoNotOptimize(image.Data());
    }
    state.counters["width"] = image.width;
    state.counters["height"] = image.height;
}
BENCHMARK(BM_BalloonRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BalloonReference(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    kiln::QtTextOutput output;
    // The same unturned block the balloon lays out.
    kiln::CTextBalloon flat = MakeBalloon();
    flat.vertical = false;
    flat.rotation = 0.0;
    flat.edgeWidth = 0;
    kiln::CImage32 block;
    flat.Render(output, block, 600, false);
    QImage target(block.width, block.height, QImage::Format_ARGB32);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(100);
    font.setStyleStrategy(state.range(0) != 0 ? QFont::PreferAntialias : QFont::NoAntialias);
    const QString line = QString::fromUtf8(kLine);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < kLines; ++i)
            painter.drawText(0, 90 + 100 * i, line);
        painter.end();
        benchmark::DoNotOptimize(target.bits());
    }
    state.counters["width"] = target.width();
    state.counters["height"] = target.height();
}
BENCHMARK(BM_BalloonReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
