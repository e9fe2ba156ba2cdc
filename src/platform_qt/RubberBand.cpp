/*
 * Draws drag outlines into a window's overlay, each as a black and a white copy one pixel apart.
 * The draw functions clamp their coordinates with Near and hand Paint a bounding box and a drawing
 * callback; Paint runs it on the overlay and shows that area. A rectangle is built from four
 * separate lines.
 */
#include "platform_qt/RubberBand.h"

#include "geometry/CShape.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/SafeTrunc.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace kiln {

namespace {

// Paints into the window's overlay with a one-pixel pen, then shows the
// painted area (grown by the pen) at once.
void Paint(CBitmapWindow& window, const QRect& bounds, const std::function<void(QPainter&)>& draw)
{
    QImage& overlay = window.Overlay();
    if (overlay.isNull())
        return;
    {
        // The inner block ends the painter before ShowOverlay is called, so the drawing on the
        // image is finished by then.
        QPainter painter(&overlay);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        draw(painter);
    }
    // Normalizing handles lines dragged left or up. The margin also takes in the white twin, which
    // may lie one pixel outside the bounds passed in.
    window.ShowOverlay(bounds.normalized().adjusted(-2, -2, 2, 2));
}

QPen Pen(Qt::GlobalColor colour)
{
    QPen pen(colour);
    pen.setWidth(0); // cosmetic: exactly one pixel
    return pen;
}

// Coordinates beyond what Qt can draw are pulled in; a band that far out
// is off the window anyway.
int Near(double v)
{
    constexpr int kLimit = 1 << 24;
    return ClampedTrunc(v, -kLimit, kLimit);
}

} // namespace

void DrawRubberLine(CBitmapWindow& window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The differences are taken in 64 bits so that far-apart ends cannot overflow. From (0, 0) to
    // (10, 3), 3 < 10 makes the line flat and moves the twin by (0, 1).
    const bool flat = std::llabs(int64_t { y0 } - y1) < std::llabs(int64_t { x0 } - x1);
    const int ox = flat ? 0 : 1, oy = flat ? 1 : 0;
    const QPoint a(Near(x0), Near(y0)), b(Near(x1), Near(y1));
    Paint(window, QRect(a, b), [&](QPainter& p) {
        p.setPen(Pen(Qt::black));
        p.drawLine(a, b);
        p.setPen(Pen(Qt::white));
        p.drawLine(a + QPoint(ox, oy), b + QPoint(ox, oy));
    });
}

void DrawRubberRect(CBitmapWindow& window, int32_t x, int32_t y, int32_t w, int32_t h)
{
    DrawRubberLine(window, x, y, x + w, y);
    DrawRubberLine(window, x, y + h, x + w, y + h);
    DrawRubberLine(window, x, y, x, y + h);
    DrawRubberLine(window, x + w, y, x + w, y + h);
}

void DrawRubberEllipse(CBitmapWindow& window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const bool wide = std::llabs(int64_t { x1 } - x0) > std::llabs(int64_t { y1 } - y0);
    const int ox = wide ? 0 : 1, oy = wide ? 1 : 0;
    const QRect box = QRect(QPoint(Near(x0), Near(y0)), QPoint(Near(x1), Near(y1))).normalized();
    Paint(window, box, [&](QPainter& p) {
        p.setPen(Pen(Qt::black));
        p.drawEllipse(box);
        p.setPen(Pen(Qt::white));
        p.drawEllipse(box.translated(ox, oy));
    });
}

void DrawRubberShape(CBitmapWindow& window, const CShape& shape)
{
    if (shape.points.empty())
        return;
    QPolygon white;
    white.reserve(static_cast<qsizetype>(shape.points.size()));
    // One is added before truncating: x = 3.7 gives white 4 and black 3, and x = -0.5 gives white
    // 0 and black -1.
    for (const auto& p : shape.points)
        white << QPoint(Near(std::trunc(p.x + 1)), Near(std::trunc(p.y + 1)));
    const QPolygon black = white.translated(-1, -1);
    Paint(window, white.boundingRect().united(black.boundingRect()), [&](QPainter& p) {
        p.setPen(Pen(Qt::white));
        p.drawPolyline(white);
        p.setPen(Pen(Qt::black));
        p.drawPolyline(black);
    });
}

} // namespace kiln
