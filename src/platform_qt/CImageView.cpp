/*
 * Keeps a QImage over the base image's pixel buffer in step with that buffer. Free and a Resize to
 * a new size drop the QImage before the base touches the buffer, and Resize wraps the result
 * afterwards. The draw methods only read the pixels, through an opaque copy or a window blit.
 */
#include "platform_qt/CImageView.h"

#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/ImageAdapter.h"

#include <QPainter>

#include <algorithm>

namespace kiln {

CImageView::CImageView()
    : CImageView(8, 8)
{
}

CImageView::CImageView(int32_t w, int32_t h)
    : CImage32(NoBuffer {})
{
    Resize(w, h);
}

CImageView::~CImageView()
{
    // The QImage must let go of the buffer before the base frees it.
    m_image = QImage();
}

void CImageView::Free()
{
    m_image = QImage();
    CImage32::Free();
}

bool CImageView::Resize(int32_t w, int32_t h)
{
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (m_pixels && w == width && h == height)
        return true;
    // The QImage points into the old buffer without owning it, so it must go before the base
    // replaces that buffer.
    m_image = QImage();
    const bool ok = CImage32::Resize(w, h);
    // Done after a failure too: without pixels the wrapper is a null QImage.
    m_image = WrapImage32(*this);
    return ok;
}

void CImageView::DrawToDC(QPainter& painter, int32_t x, int32_t y) const
{
    if (!m_pixels)
        return;
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, OpaqueCopy(*this));
    painter.setCompositionMode(mode);
}

void CImageView::DrawToWindow(CBitmapWindow& window) const
{
    DrawToWindowAt(window, 0, 0);
}

void CImageView::DrawToWindowAt(CBitmapWindow& window, int32_t x, int32_t y) const
{
    window.Blit(*this, x, y, 0, 0, width, height);
}

void CImageView::DrawRectToWindow(
    CBitmapWindow& window, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) const
{
    window.Blit(*this, dx, dy, sx, sy, w, h);
}

} // namespace kiln
