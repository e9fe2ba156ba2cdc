#pragma once
#include <QWidget>
#include <cstdint>

#include "image/CImage8.h"
#include "platform_qt/CImageView.h"
#include "view/qt/CHookMessage.h"

class QPushButton;
class QStatusBar;

namespace kiln {

class CBitmapWindow;
class TMainForm;

// "色彩范围": a window that stays on top while the user gathers a selection
// out of colour ranges. It shows the active page's range marks scaled into
// a 240 x 240 box (marked pixels white on black, slightly tinted red), and
// a press in it marks the colour under that point of the page as the
// colour-range tool does on the canvas; Shift adds, Ctrl removes. The
// status bar tells the colour under the pointer. OK turns the marks into
// the selection; Cancel and the close box keep them for later.
class TFormSelectRange : public QWidget {
    Q_OBJECT
public:
    explicit TFormSelectRange(TMainForm& main);
    ~TFormSelectRange() override;

    // The preview of the active page's marks anew; nothing without a page.
    void BuildPreview();
    // The checkerboard, the preview centred on it, onto the window.
    void DrawPreview();
    // Client point to page point, truncated toward zero.
    void PreviewToCanvas(int32_t clientX, int32_t clientY, int32_t& x, int32_t& y) const;
    // Marks the colour at page point (x, y) on the active page under a
    // progress window that can stop it, then shows the marks.
    void MarkAt(int32_t x, int32_t y);
    // The range cursor over the preview box (plus with Shift, minus with
    // Ctrl), the arrow elsewhere.
    void UpdateCursor();

    void FormMouseDown(int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    // The marks become the active page's selection, and the window closes.
    void BitBtnOkClick();
    void BitBtnCancelClick();

    // Shows the preview; only its rectangle (8, 8, 240 x 240) counts for
    // presses and the cursor.
    CBitmapWindow* PaintBox = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    // What the window shows, and the marks scaled to fit into it.
    CImageView canvas;
    CImage8 preview;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int32_t lastX = -1;
    int32_t lastY = -1;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TMainForm& main;
    // Shift and Ctrl still reach the window while a button has the focus.
    CHookMessage hookOk;
    CHookMessage hookCancel;
};

} // namespace kiln
