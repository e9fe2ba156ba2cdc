#pragma once
#include <cstdint>

#include <QImage>

#include "image/CImage32.h"

class QPainter;

namespace kiln {

class CBitmapWindow;

// A 32-bit image whose pixels Qt can paint into and show without
// conversion: the back buffer of the document view, the navigator and the
// preview panels. The pixels stay the program's own buffer; Image() is a
// Format_ARGB32 QImage over it that is rebuilt whenever the buffer changes.
//
// Showing the view copies it as opaque pixels: the alpha byte means nothing
// on screen.
class CImageView : public CImage32 {
public:
    CImageView();
    CImageView(int32_t w, int32_t h);
    ~CImageView() override;
    CImageView(const CImageView&) = delete;
    CImageView& operator=(const CImageView&) = delete;

    void Free() override;
    // Sizes of 0 or less become 1. The same size keeps the pixels.
    bool Resize(int32_t w, int32_t h) override;

    // For QPainter drawing into the view; null while the view is empty.
    QImage& Image() { return m_image; }

    // Paints the whole view at (x, y) as opaque pixels, replacing what was
    // there.
    void DrawToDC(QPainter& painter, int32_t x, int32_t y) const;
    // Copies the whole view to (0, 0) or (x, y) of the window and shows it.
    void DrawToWindow(CBitmapWindow& window) const;
    void DrawToWindowAt(CBitmapWindow& window, int32_t x, int32_t y) const;
    // Copies the w x h block at (sx, sy) of the view to (dx, dy).
    void DrawRectToWindow(
        CBitmapWindow& window, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) const;

private:
    QImage m_image;
};

} // namespace kiln
