#pragma once
#include <QRect>

#include "view/CViewWindow.h"

namespace kiln {

class CBitmapWindow;

// The document window's bitmap window as the view draws on it: blits
// replace its pixels, single pixels go into its overlay, which the next
// blit over them wipes.
class QtViewWindow : public CViewWindow {
public:
    explicit QtViewWindow(CBitmapWindow& window)
        : m_window(window)
    {
    }
    void Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) override;
    void BeginPixels() override;
    void SetPixel(int32_t x, int32_t y, uint32_t colour) override;
    void EndPixels() override;
    void RubberLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    void RubberRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void RubberEllipse(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    void RubberPolyline(const std::vector<CVector2<double>>& points) override;

private:
    CBitmapWindow& m_window;
    QRect m_touched;
};

} // namespace kiln
