// The layer panel's list painted for a page of 256 layers in a list 600
// pixels high (twelve rows shown, captions through the program's text
// writer), against QPainter drawing the same rows (background, tints, eye
// disc, checkerboard and thumbnail, frames and both caption lines) into a
// QImage of the same size: the reference in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include "app/document/TextWriters.h"
#include "app/shell/AppServices.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/CImage32.h"
#include "lists/CMangaViewLayer.h"
#include "support/QtBenchApplication.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

// Two benchmarks over one kind of fixture: each builds its own Page, a document with a view on it,
// before its timed loop, then repaints the whole list on every pass. The first goes through
// CMangaViewLayer::Paint, the second makes the same picture by hand from the layers' thumbnails
// and the list's own caption functions. The Qt application is asked for first in both, since fonts
// and text need it. Both count rows as items, so their rates compare directly.
constexpr int kWidth = 205;
constexpr int kHeight = 600;
constexpr int kLayers = 256;

// The member order matters: document holds the address of system and page is built on document, so
// each must be declared after what it uses. Destruction runs in reverse, so view goes before the
// page it was given.
struct Page {
    kiln::CMangaSystem system;
    kiln::CMangaEngine document { nullptr, &system };
    kiln::CEngineViewDocument page { document };
    kiln::CMangaView view;
    Page()
    {
        document.NewCanvas(800, 600, kiln::TLayerKind::Bits32);
        // Counts up to the total, so layers that NewCanvas made itself are included in the 256.
        while (document.GetLayerCount() < kLayers)
            document.AddLayer32(nullptr);
        // Done before any timing; the reference reads these thumbnails straight from the layers.
        for (int i = 0; i < kLayers; ++i)
            document.GetLayer(i)->UpdateThumbnail();
        view.SetDocument(&page);
    }
};

void BM_LayerListPaint(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    kiln::TAppServices services;
    kiln::TTextWriters writers(services);
    Page page;
    kiln::CMangaViewLayer list;
    list.Resize(nullptr, &page.view, kWidth, kHeight);
    for (auto _ : state) {
        list.Paint(nullptr, &page.view);
        benchmark::DoNotOptimize(list.picture->Data());
    }
    // One item is one row of the list, so the rate reads as rows per second.
    state.SetItemsProcessed(state.iterations() * (kHeight / kiln::CMangaViewLayer::kRowHeight));
}
BENCHMARK(BM_LayerListPaint)->Unit(benchmark::kMicrosecond);

void BM_LayerListPaintReference(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    Page page;
    QImage list(kWidth, kHeight, QImage::Format_ARGB32);
    QImage checker(8, 8, QImage::Format_ARGB32);
    checker.fill(0xFFFFFFFFu);
    // Squares of 4 pixels: (5, 2) gives 1 + 0, odd, so grey; (5, 6) gives 1 + 1, even, and stays
    // white.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x / 4 + y / 4) % 2)
                checker.setPixel(x, y, 0xFFE0E0E0u);
    QFont small(QStringLiteral("WenQuanYi Micro Hei"));
    small.setPixelSize(12);
    QFont bold = small;
    bold.setPixelSize(14);
    bold.setBold(true);
    for (auto _ : state) {
        QPainter painter(&list);
        painter.fillRect(list.rect(), QColor(0x80, 0x80, 0x80));
        for (int r = 0; r * 50 < kHeight; ++r) {
            // The highest index is drawn at the top: row 0 shows layer 255 and row 11 layer 244.
            const kiln::CMangaLayer& layer = *page.document.GetLayer(kLayers - 1 - r);
            const int y = r * 50;
            painter.fillRect(0, y, kWidth, 50, Qt::white);
            painter.fillRect(20, y, kWidth - 20, 50, QColor(0, 0, 255, 48));
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 64));
            painter.drawEllipse(QPointF(10, y + 23), 5, 5);
            painter.setBrush(QColor(255, 255, 255, 96));
            painter.drawEllipse(QPointF(10, y + 23), 2.5, 2.5);
            painter.setRenderHint(QPainter::Antialiasing, false);
            // Wraps the layer's own pixels without copying, at 4 bytes a pixel, so the thumbnail
            // must not be resized while this image is in use.
            const QImage thumb(reinterpret_cast<const uchar*>(layer.thumbnail.Data()), layer.thumbnail.width,
                layer.thumbnail.height, layer.thumbnail.width * 4, QImage::Format_ARGB32);
            // Centred on (47, y + 25): a 40 x 30 thumbnail would start at (27, y + 10).
            const QRect box(47 - thumb.width() / 2, y + 25 - thumb.height() / 2, thumb.width(), thumb.height());
            painter.fillRect(box, QBrush(checker));
            painter.drawImage(box.topLeft(), thumb);
            // Without this the frames below would be filled with the eye disc's brush.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QColor(0, 0, 0, 128));
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the
            // box is shrunk by one to keep the frame on its edge pixels.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.drawRect(0, y, 19, 49);
            painter.setPen(Qt::black);
            painter.setFont(small);
            painter.drawText(94, y + 17, QString::fromStdString(kiln::CMangaViewLayer::KindLine(layer)));
            painter.setFont(bold);
            painter.drawText(78, y + 38, QString::fromStdString(kiln::CMangaViewLayer::NameLine(layer)));
            painter.drawRect(0, y, kWidth - 1, 49);
        }
        benchmark::DoNotOptimize(list.bits());
    }
    state.SetItemsProcessed(state.iterations() * (kHeight / kiln::CMangaViewLayer::kRowHeight));
}
BENCHMARK(BM_LayerListPaintReference)->Unit(benchmark::kMicrosecond);

} // namespace
