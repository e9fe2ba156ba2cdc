#pragma once
#include <cstdint>

#include <QImage>
#include <QWidget>

namespace kiln {

class CImage32;

// A window that shows pixels copied into it, the way a window shows what was
// blitted onto it: the copies land in the window's own surface, which the
// paint handler puts on screen, so the window can repaint itself at any
// time. Lines drawn "straight onto the window" (rubber bands) go into a
// transparent overlay painted above the surface; a later copy over the same
// area wipes them, as it would overwrite them on screen.
//
// Both buffers follow the widget's size, keeping their content; new area
// is black.
class CBitmapWindow : public QWidget {
    Q_OBJECT
public:
    explicit CBitmapWindow(QWidget* parent = nullptr);

    // Copies the w x h block at (sx, sy) of image to (dx, dy) as opaque
    // pixels, clears the overlay there and repaints that area at once.
    // False when nothing of the block lands in the window.
    bool Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h);

    // The overlay, for painting rubber bands into; call ShowOverlay with the
    // area painted afterwards: only that area counts as holding pixels.
    QImage& Overlay() { return m_overlay; }
    void ShowOverlay(const QRect& area);
    void ClearOverlay();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitBuffers();

    QImage m_surface; // Format_RGB32
    QImage m_overlay; // Format_ARGB32_Premultiplied, transparent where unused
    // Where the overlay may hold pixels: the bounds of the areas shown since
    // it was last wiped whole. Blits and repaints elsewhere need not touch
    // it, so ants in one corner cost a stroke elsewhere nothing.
    QRect m_overlayUsed;
};

} // namespace kiln
