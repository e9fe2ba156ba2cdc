#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform_qt/CImageView.h"

class QTimer;

namespace kiln {

class CImage32;

// Where the preview of a page stands beside a panel whose outer left edge
// is panelLeft and outer width panelWidth: at the panel's right edge, or
// left of the panel when a picture of width pixels there would pass the
// right edge of the screen's available area (screenRight, exclusive).
int32_t PagePreviewLeft(int32_t panelLeft, int32_t panelWidth, int32_t width, int32_t screenRight);

// The stored thumbnail of the page under the pointer in the work tab's
// page list, in a borderless window that stays on top beside the layer
// panel and never takes the focus. The layer panel gives it the picture
// and its place; its own 200 ms timer decides when it shows (after the
// pointer rested over a page with a document for more than 300 ms) and
// when it hides (500 ms after the pointer left). Made once at start-up.
class TFormPagePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int32_t kTimerMs = 200;
    static constexpr uint32_t kShowAfterMs = 300;
    static constexpr uint32_t kHideAfterMs = 500;

    // hovering answers whether the pointer rests where a preview belongs.
    // The window starts 128 x 128, white, at (left, top).
    TFormPagePreview(QWidget* parent, std::function<bool()> hovering, int32_t left, int32_t top);

    // One tick of the timer, on the platform's clock.
    void TimerTimer();
    // The picture sized to the thumbnail (the window's client area with it),
    // the thumbnail drawn into it on white and the window moved to (left,
    // top).
    void ShowPicture(const CImage32& thumbnail, int32_t left, int32_t top);
    const CImageView& Picture() const { return m_picture; }

    QTimer* Timer = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<bool()> m_hovering;
    CImageView m_picture;
    uint32_t m_hoverStart = 0;
    uint32_t m_lastHover = 0;
    bool m_wasHovering = false;
};

} // namespace kiln
