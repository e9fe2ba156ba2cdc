/*
 * Shows pixels through two buffers, an opaque surface and a transparent overlay, both refitted
 * when the widget is resized. Blit copies into the surface, wipes the overlay under the copy and
 * repaints; paintEvent draws the surface and then the used part of the overlay. m_overlayUsed
 * links these steps: overlay pixels outside it are neither drawn nor wiped by a blit.
 */
#include "platform_qt/CBitmapWindow.h"

#include "image/CImage32.h"
#include "image/ImageClip.h"
#include "platform_qt/ImageAdapter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace kiln {

namespace {

// A buffer of the new size holding the old content at its top-left.
QImage Refit(const QImage& old, const QSize& size, QImage::Format format, const QColor& fill)
{
    if (old.size() == size)
        return old;
    QImage fresh(size, format);
    if (fresh.isNull())
        return fresh;
    fresh.fill(fill);
    if (!old.isNull()) {
        QPainter painter(&fresh);
        // Source replaces the fill with the old pixels, alpha included, instead of blending them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, old);
    }
    return fresh;
}

} // namespace

CBitmapWindow::CBitmapWindow(QWidget* parent)
    : QWidget(parent)
{
    // The surface covers every pixel, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitBuffers();
}

void CBitmapWindow::FitBuffers()
{
    // A widget can be 0 wide or high, and a QImage of that size would be null.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    m_surface = Refit(m_surface, size, QImage::Format_RGB32, Qt::black);
    m_overlay = Refit(m_overlay, size, QImage::Format_ARGB32_Premultiplied, Qt::transparent);
    // After shrinking, the record must not reach past the new overlay.
    m_overlayUsed &= m_overlay.rect();
}

bool CBitmapWindow::Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    if (!image.Data() || m_surface.isNull())
        return false;
    TBltRect r { .sx = sx, .sy = sy, .w = w, .h = h, .dx = dx, .dy = dy };
    if (!ClipBltRect(image.width, image.height, m_surface.width(), m_surface.height(), r))
        return false;
    for (int32_t i = 0; i < r.h; ++i) {
        const uint32_t* in = image.PixelPtr(r.sx, r.sy + i);
        auto* out = reinterpret_cast<uint32_t*>(m_surface.scanLine(r.dy + i)) + r.dx;
        CopyOpaqueRow(in, out, r.w);
    }
    const QRect area(r.dx, r.dy, r.w, r.h);
    const QRect wiped = area & m_overlayUsed;
    if (!m_overlay.isNull() && !wiped.isEmpty()) {
        QPainter painter(&m_overlay);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(wiped, Qt::transparent);
        // The record is one rectangle and is dropped only when the copy covers all of it. After a
        // partial wipe it stays as large as before, which costs some extra drawing but loses no
        // pixels.
        if (area.contains(m_overlayUsed))
            m_overlayUsed = QRect();
    }
    repaint(area);
    return true;
}

void CBitmapWindow::ShowOverlay(const QRect& area)
{
    // The union is a bounding rectangle: 10 x 10 areas at (0, 0) and (90, 90) together record 100
    // x 100.
    m_overlayUsed |= area & m_overlay.rect();
    repaint(area);
}

void CBitmapWindow::ClearOverlay()
{
    m_overlay.fill(Qt::transparent);
    m_overlayUsed = QRect();
    repaint();
}

void CBitmapWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area, m_surface, area);
    const QRect over = area & m_overlayUsed;
    if (over.isEmpty())
        return;
    // Blending lets the surface show through wherever the overlay is transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(over, m_overlay, over);
}

void CBitmapWindow::resizeEvent(QResizeEvent* event)
{
    FitBuffers();
    QWidget::resizeEvent(event);
}

} // namespace kiln
