#include "view/qt/QtViewWindow.h"

#include <QImage>

#include "platform/qt/CBitmapWindow.h"

namespace kiln {

void QtViewWindow::Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    m_window.Blit(image, dx, dy, sx, sy, w, h);
}

void QtViewWindow::BeginPixels() { m_touched = QRect(); }

void QtViewWindow::SetPixel(int32_t x, int32_t y, uint32_t colour)
{
    QImage& overlay = m_window.Overlay();
    if (x < 0 || y < 0 || x >= overlay.width() || y >= overlay.height())
        return;
    overlay.setPixel(x, y, 0xff000000u | colour);
    m_touched |= QRect(x, y, 1, 1);
}

void QtViewWindow::EndPixels()
{
    if (!m_touched.isEmpty())
        m_window.ShowOverlay(m_touched);
}

} // namespace kiln
