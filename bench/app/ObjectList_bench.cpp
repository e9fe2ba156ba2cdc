// The object panel's list painted for a vector layer of 1024 objects in a
// list 600 pixels high (fifteen rows shown, captions through the program's
// text writer), against QPainter drawing the same rows (background, tints,
// eye disc, checkerboard, kind icon, both caption lines, colour swatch and
// frames) into a QImage of the same size: the reference in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include "app/document/TextWriters.h"
#include "app/shell/AppServices.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "image/CImage32.h"
#include "lists/CMangaViewObject.h"
#include "support/QtBenchApplication.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

// The list class and a hand-written QPainter version each paint the top rows of the same kind of
// Page, built anew by each benchmark outside its timed loop. The Page puts all objects on one
// vector layer and makes it active, which is how the reference finds them again. Object icons and
// the kind icon are flat colours filled in beforehand, so neither loop has to prepare them.
// Caption strings are made inside the reference's loop and count in its time.
constexpr int kWidth = 194;
constexpr int kHeight = 600;
constexpr int kObjects = 1024;
// Row pitch taken from the list class, so both benchmarks step and count alike; the offsets inside
// a reference row are still fixed numbers laid out for a row of 40.
constexpr int kRow = kiln::CMangaViewObject::kRowHeight;

// Members are declared in the order they depend on each other: system, the document using it, the
// page over the document. The icon is held here so that it outlives the list that is given its
// address.
struct Page {
    kiln::CMangaSystem system;
    kiln::CMangaEngine document { nullptr, &system };
    kiln::CEngineViewDocument page { document };
    kiln::CMangaView view;
    kiln::CImage32 icon { 12, 12 };
    Page()
    {
        document.NewCanvas(800, 600, kiln::TLayerKind::Bits32);
        int32_t index = 0;
        kiln::CMangaLayer* layer = document.AddVectorLayer(&index);
        // The reference reads its objects through GetActiveLayer, so the vector layer must be the
        // active one.
        document.SetActiveLayer(index);
        for (int i = 0; i < kObjects; ++i) {
            kiln::CMangaVector* object = document.AddVectorObject(layer, i);
            object->SetPolygon({ { 0, 0 }, { 30, 5 }, { 20, 30 } }, false, 1.0);
            // Gives each object a caption of its own, and the next line alternates the aa flag, so
            // neighbouring rows differ.
            object->prop.name = "Object " + std::to_string(i);
            object->prop.aa = i % 2 == 0;
            object->icon.Resize(40, 30);
            object->icon.Fill(0xFF4080C0u);
        }
        icon.Fill(0xFF000000u);
        view.SetDocument(&page);
    }
};

void BM_ObjectListPaint(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    kiln::TAppServices services;
    kiln::TTextWriters writers(services);
    Page page;
    kiln::CMangaViewObject list;
    // Every slot gets the same picture, so whichever kind an object has, an icon is there to draw.
    for (int slot = 0; slot < kiln::CMangaViewObject::kIconSlots; ++slot)
        list.SetIcon(&page.icon, slot);
    list.Resize(nullptr, &page.view, kWidth, kHeight);
    int32_t mode = -1;
    for (auto _ : state) {
        list.Paint(nullptr, &page.view, mode);
        benchmark::DoNotOptimize(list.image->Data());
    }
    state.SetItemsProcessed(state.iterations() * (kHeight / kRow));
}
BENCHMARK(BM_ObjectListPaint)->Unit(benchmark::kMicrosecond);

void BM_ObjectListPaintReference(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    Page page;
    const kiln::CMangaLayer& layer = *page.document.GetActiveLayer();
    QImage list(kWidth, kHeight, QImage::Format_ARGB32);
    QImage checker(16, 16, QImage::Format_ARGB32);
    checker.fill(0xFFFFFFFFu);
    // Squares of 8 pixels: (9, 3) gives 1 + 0, odd, so grey; (9, 12) gives 1 + 1, even, and stays
    // white.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x / 8 + y / 8) % 2)
                checker.setPixel(x, y, 0xFFE0E0E0u);
    // Shares the page's pixels without a copy; 48 is the bytes in a line, 12 pixels of 4 bytes.
    const QImage icon(reinterpret_cast<const uchar*>(page.icon.Data()), 12, 12, 48, QImage::Format_ARGB32);
    QFont small(QStringLiteral("WenQuanYi Micro Hei"));
    small.setPixelSize(10);
    QFont name = small;
    name.setPixelSize(12);
    for (auto _ : state) {
        QPainter painter(&list);
        painter.fillRect(list.rect(), QColor(0x80, 0x80, 0x80));
        for (int r = 0; r * kRow < kHeight; ++r) {
            // Last object first: row 0 shows object 1023 and row 14 object 1009.
            const kiln::CMangaVector& object = *layer.vectors.objects.Get(kObjects - 1 - r);
            const int y = r * kRow;
            painter.fillRect(0, y, kWidth, kRow, Qt::white);
            painter.fillRect(20, y, kWidth - 20, kRow, QColor(0, 0, 255, 32));
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 64));
            painter.drawEllipse(QPointF(10, y + 20), 5, 5);
            painter.setBrush(QColor(255, 255, 255, 96));
            painter.drawEllipse(QPointF(10, y + 20), 2.5, 2.5);
            painter.setRenderHint(QPainter::Antialiasing, false);
            // Made anew for each row, but only as a wrapper round the object's own pixels, so no
            // picture is copied here.
            const QImage thumb(reinterpret_cast<const uchar*>(object.icon.Data()), object.icon.width,
                object.icon.height, object.icon.width * 4, QImage::Format_ARGB32);
            // Centred on (42, y + 20): the 40 x 30 icons start at (22, y + 5).
            const QRect box(42 - thumb.width() / 2, y + 20 - thumb.height() / 2, thumb.width(), thumb.height());
            painter.fillRect(box, QBrush(checker));
            painter.drawImage(box.topLeft(), thumb);
            painter.drawImage(72, y + 4, icon);
            // Clears the eye disc's brush, which would otherwise fill the frames drawn next.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QColor(0, 0, 0, 128));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.drawRect(0, y, 19, kRow - 1);
            painter.setPen(Qt::black);
            painter.setFont(small);
            painter.drawText(87, y + 13, QString::fromStdString(kiln::CMangaViewObject::KindLabel(object)));
            painter.setFont(name);
            painter.drawText(72, y + 31, QString::fromStdString(kiln::CMangaViewObject::NameLabel(object)));
            // An 8 x 8 swatch at x = 181 to 188, keeping the colour's alpha. The grey frame after
            // it has size 7 because the pen adds a pixel, so it lies on the swatch's outer pixels.
            painter.fillRect(kWidth - 13, y + 27, 8, 8, QColor::fromRgba(object.prop.color));
            painter.setPen(QColor(0x80, 0x80, 0x80));
            painter.drawRect(kWidth - 13, y + 27, 7, 7);
            painter.setPen(Qt::black);
            painter.drawRect(0, y, kWidth - 1, kRow - 1);
        }
        benchmark::DoNotOptimize(list.bits());
    }
    // Rows per pass, by the same formula as the list's benchmark, so the two rates can be set side
    // by side.
    state.SetItemsProcessed(state.iterations() * (kHeight / kRow));
}
BENCHMARK(BM_ObjectListPaintReference)->Unit(benchmark::kMicrosecond);

} // namespace
