// An A4 page at 600 dpi (4961 x 7016) with 300 mixed vector objects
// (turned rectangles, ellipses, polygons, polylines, pen strokes), drawn
// anti-aliased in bands of 256 rows as a layer is rasterised, against
// QPainter filling the same outlines anti-aliased into a QImage of the page
// in the same run. A band that no object meets shows what the objects cost
// when they miss: their outlines alone.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <memory>
#include <vector>

#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "image/CImage32.h"
#include "support/QtBenchApplication.h"
#include "vector/CVectorRenderer.h"
#include "vector/VectorOutline.h"

namespace {

constexpr int kWidth = 4961;
constexpr int kHeight = 7016;
constexpr int kObjects = 300;
constexpr int kBand = 256;

// The objects in the page's upper 6500 rows; the last band stays empty.
std::vector<std::unique_ptr<kiln::CMangaVector>> MakeObjects()
{
    std::vector<std::unique_ptr<kiln::CMangaVector>> objects;
    uint32_t seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 22695477u + 1u;
        return static_cast<double>((seed >> 16) & 0x7fff) / 32768.0 * range;
    };
    for (int i = 0; i < kObjects; ++i) {
        auto object = std::make_unique<kiln::CMangaVector>();
        const double x = next(kWidth - 600);
        const double y = next(6500 - 600);
        const double w = 50 + next(500);
        const double h = 50 + next(500);
        switch (i % 5) {
        case 0:
            object->SetRect(x, y, w, h);
            object->rotation = 0.3;
            break;
        case 1:
            object->SetEllipse(x, y, w, h);
            break;
        case 2:
            object->SetPolygon({ { x, y }, { x + w, y + h / 3 }, { x + w / 2, y + h }, { x, y + h / 2 } }, false, 1);
            break;
        case 3:
            object->SetPolyline({ { x, y }, { x + w, y + h / 2 }, { x, y + h } }, false, 1, 12);
            break;
        default:
            object->SetStroke({ { x, y, 0.3 }, { x + w / 2, y + h, 1.0 }, { x + w, y, 0.6 } }, 16, 0.2, true);
            break;
        }
        object->prop.color = 0xFF000000u | (static_cast<uint32_t>(next(0xFFFFFF)));
        object->prop.alpha = 200;
        objects.push_back(std::move(object));
    }
    return objects;
}

void RenderBand(std::vector<std::unique_ptr<kiln::CMangaVector>>& objects, kiln::CVectorRenderer& renderer,
    kiln::CImage32& band, int index)
{
    band.Fill(0);
    kiln::TVectorRenderParam param;
    param.offsetY = -static_cast<double>(kBand) * index;
    param.antialias = 1;
    param.outputMode = true;
    for (auto& object : objects)
        renderer.Render(*object, band, param);
}

void BM_RenderLayerInBands(benchmark::State& state)
{
    auto objects = MakeObjects();
    kiln::CVectorRenderer renderer;
    kiln::CImage32 band(kWidth, kBand);
    for (auto _ : state) {
        for (int i = 0; i * kBand < kHeight; ++i)
            RenderBand(objects, renderer, band, i);
        benchmark::DoNotOptimize(band.Data());
    }
}
BENCHMARK(BM_RenderLayerInBands)->Unit(benchmark::kMillisecond);

void BM_RenderEmptyBand(benchmark::State& state)
{
    auto objects = MakeObjects();
    kiln::CVectorRenderer renderer;
    kiln::CImage32 band(kWidth, kBand);
    for (auto _ : state) {
        RenderBand(objects, renderer, band, kHeight / kBand);
        benchmark::DoNotOptimize(band.Data());
    }
}
BENCHMARK(BM_RenderEmptyBand)->Unit(benchmark::kMillisecond);

// The same outlines, built once, filled by QPainter over the whole page.
void BM_QPainterFillsTheOutlines(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    auto objects = MakeObjects();
    kiln::CImage32 scratch(kWidth, kBand);
    std::vector<QPolygonF> polygons;
    std::vector<QColor> colours;
    for (auto& object : objects) {
        kiln::BuildOutline(*object, scratch, kiln::TVectorRenderParam());
        QPolygonF polygon;
        for (const auto& p : object->viewOutline.points)
            polygon << QPointF(p.x, p.y);
        polygons.push_back(polygon);
        QColor colour = QColor::fromRgb(object->prop.color);
        colour.setAlpha(object->prop.alpha);
        colours.push_back(colour);
    }
    QImage page(kWidth, kHeight, QImage::Format_ARGB32);
    for (auto _ : state) {
        page.fill(0);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (size_t i = 0; i < polygons.size(); ++i) {
            painter.setBrush(colours[i]);
            painter.drawPolygon(polygons[i], i % 5 == 2 ? Qt::OddEvenFill : Qt::WindingFill);
        }
        painter.end();
        benchmark::DoNotOptimize(page.bits());
    }
}
BENCHMARK(BM_QPainterFillsTheOutlines)->Unit(benchmark::kMillisecond);

} // namespace
