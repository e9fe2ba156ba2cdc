/*
 * Draws for the view on a CBitmapWindow: images go straight to it, single pixels into its overlay,
 * and rubber shapes through the platform helpers. Pixels come in batches: BeginPixels empties the
 * touched rectangle, SetPixel grows it, and EndPixels shows that area once.
 */
#include "view/qt/QtViewWindow.h"

#include <QImage>

#include "geometry/CShape.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/RubberBand.h"

namespace kiln {

void QtViewWindow::Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    m_window.Blit(image, dx, dy, sx, sy, w, h);
}

void QtViewWindow::BeginPixels()
{
    m_touched = QRect();
}

void QtViewWindow::SetPixel(int32_t x, int32_t y, uint32_t colour)
{
    QImage& overlay = m_window.Overlay();
    if (x < 0 || y < 0 || x >= overlay.width() || y >= overlay.height())
        return;
    // Setting the top byte makes the pixel opaque whatever alpha the colour carries.
    overlay.setPixel(x, y, 0xff000000u | colour);
    m_touched |= QRect(x, y, 1, 1);
}

void QtViewWindow::EndPixels()
{
    // Nothing is shown when each pixel fell outside the overlay.
    if (!m_touched.isEmpty())
        m_window.ShowOverlay(m_touched);
}

void QtViewWindow::RubberLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    DrawRubberLine(m_window, x0, y0, x1, y1);
}

void QtViewWindow::RubberRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    DrawRubberRect(m_window, x, y, w, h);
}

void QtViewWindow::RubberEllipse(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    DrawRubberEllipse(m_window, x0, y0, x1, y1);
}

void QtViewWindow::RubberPolyline(const std::vector<CVector2<double>>& points)
{
    CShape shape;
    shape.points = points;
    DrawRubberShape(m_window, shape);
}

} // namespace kiln
