// The shape commands on an A4 page at 600 dpi (4961 x 7016) with an empty
// 8-bit layer: a polygon of 1000 vertices (non-zero rule) and an ellipse
// filling most of the page (even-odd rule), each without and with
// anti-aliasing. A pass is the whole command: the scan into the coverage
// mask and the write step into the layer with its undo record; the scan
// alone runs as well. Beside each, the reference in the same run: QPainter
// filling the same outline, with the same rule and anti-aliasing, into a
// page-sized Format_Alpha8 QImage. The layer, undo store and image are
// emptied outside the timing before every pass.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "commands/EditShape.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "geometry/CShape.h"
#include "image/CImageTile.h"
#include "image/TPolyFillOption.h"
#include "image/TilePolygonFill.h"
#include "toolstate/CMangaControl.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;
using Points = std::vector<CVector2<double>>;

constexpr int32_t kPageW = 4961;
constexpr int32_t kPageH = 7016;
constexpr double kCx = kPageW * 0.5, kCy = kPageH * 0.5;

// 1000 vertices about the page centre, every other one pulled in: a
// jagged ring with long spans and many crossings per row.
Points Polygon1000()
{
    Points points;
    for (int i = 0; i < 1000; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 1000.0;
        const double r = (i % 2 == 0) ? 0.45 : 0.40;
        points.push_back({ kCx + r * kPageW * std::cos(a), kCy + r * kPageH * std::sin(a) });
    }
    return points;
}

// The outline the ellipse command builds for a box of 90 % of the page.
Points PageEllipse()
{
    CShape shape;
    shape.SetEllipse(kCx, kCy, kPageW * 0.9, kPageH * 0.9, 0.0);
    return shape.points;
}

struct Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument viewDocument { doc };
    CMangaView view;
    CMangaUndo undo;
    CMangaControl control;
    TEditContext context;

    Page()
    {
        doc.NewCanvas(kPageW, kPageH, TLayerKind::Bits8);
        view.SetDocument(&viewDocument);
        view.SetViewSize(800, 600);
        context.view = &view;
        context.undo = &undo;
        context.control = &control;
    }
    void Empty()
    {
        doc.GetActiveLayer()->pixels8.FreeTiles();
        undo.Clear();
    }
};

Page& SharedPage()
{
    static const std::unique_ptr<Page> page = std::make_unique<Page>();
    return *page;
}

enum class Shape { Polygon, Ellipse };

void RunCommand(Page& page, Shape shape, Points& points)
{
    if (shape == Shape::Polygon)
        EditShapePolygon(page.context, points, 0xff000000, 255);
    else
        EditShapeEllipse(page.context, kPageW * 0.05, kPageH * 0.05, kPageW * 0.9, kPageH * 0.9, kPageW * 0.9,
            kPageH * 0.9, 0xff000000, 255);
}

void BM_EditShape(benchmark::State& state, Shape shape, bool aa)
{
    Page& page = SharedPage();
    page.control.fillAA = aa;
    page.control.fillOddEven = false;
    const Points outline = Polygon1000();
    Points points = outline;
    // One untimed pass: the first fill of a run also grows the heap.
    page.Empty();
    RunCommand(page, shape, points);
    for (auto _ : state) {
        state.PauseTiming();
        page.Empty();
        points = outline;
        state.ResumeTiming();
        RunCommand(page, shape, points);
    }
}

void BM_ScanOnly(benchmark::State& state, Shape shape, bool aa)
{
    const Points outline = shape == Shape::Polygon ? Polygon1000() : PageEllipse();
    CImageTile8 mask;
    for (auto _ : state) {
        state.PauseTiming();
        mask.Resize(kPageW, kPageH);
        mask.FreeTiles();
        state.ResumeTiming();
        TPolyFillOption option;
        option.antialias = aa;
        option.supersample = aa;
        if (shape == Shape::Polygon)
            benchmark::DoNotOptimize(FillPolygonTile8(mask, outline, 255, 255, option));
        else
            benchmark::DoNotOptimize(FillContoursTile8(mask, { outline }, 255, 255, option));
    }
}

void BM_QPainterAlpha8(benchmark::State& state, Shape shape, bool aa)
{
    const Points outline = shape == Shape::Polygon ? Polygon1000() : PageEllipse();
    QPolygonF polygon;
    for (const CVector2<double>& p : outline)
        polygon << QPointF(p.x, p.y);
    QImage image(kPageW, kPageH, QImage::Format_Alpha8);
    for (auto _ : state) {
        state.PauseTiming();
        image.fill(0);
        state.ResumeTiming();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, aa);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 255));
        painter.drawPolygon(polygon, shape == Shape::Polygon ? Qt::WindingFill : Qt::OddEvenFill);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

#define SHAPE_BENCH(name, shape, aa)                                                                                   \
    BENCHMARK_CAPTURE(BM_EditShape, name, shape, aa)->Unit(benchmark::kMillisecond);                                   \
    BENCHMARK_CAPTURE(BM_ScanOnly, name, shape, aa)->Unit(benchmark::kMillisecond);                                    \
    BENCHMARK_CAPTURE(BM_QPainterAlpha8, name, shape, aa)->Unit(benchmark::kMillisecond)

SHAPE_BENCH(polygon1000, Shape::Polygon, false);
SHAPE_BENCH(polygon1000_aa, Shape::Polygon, true);
SHAPE_BENCH(page_ellipse, Shape::Ellipse, false);
SHAPE_BENCH(page_ellipse_aa, Shape::Ellipse, true);

} // namespace
