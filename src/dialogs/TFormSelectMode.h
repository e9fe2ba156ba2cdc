#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

#include "dialogs/CMultiTrackBar.h"
#include "platform_qt/CImageView.h"

class QLabel;
class QPushButton;
class QStatusBar;

namespace kiln {

class CBitmapWindow;

// "选区颜色设置": the tint over the unselected area and the quick-mask tint
// of the selection pen, each a colour and an opacity. The caller fills
// the colours and the sliders before showing it and reads them after OK;
// the dialog itself stores nothing.
class TFormSelectMode : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectMode(QWidget* parent);
    ~TFormSelectMode() override;

    // Both sliders, the swatches and the two value labels onto the window.
    void Redraw();

    // The pointer over the client, passed to both sliders.
    void FormMouseDown(int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp();
    // The colour dialog for the emphasis and the quick-mask swatch.
    void PaintBoxMouseDown();
    void PaintBox2MouseDown();

    QLabel* LabelEmphasis = nullptr;
    QLabel* LabelTrans = nullptr;
    QLabel* LabelAlpha = nullptr;
    QLabel* LabelColor = nullptr;
    QLabel* LabelQuickMask = nullptr;
    QLabel* LabelQuickTrans = nullptr;
    QLabel* LabelAlpha2 = nullptr;
    QLabel* LabelQuickColor = nullptr;
    // Places only: the sliders' rectangles, never shown.
    QWidget* PaintBoxAlpha = nullptr;
    QWidget* PaintBoxAlpha2 = nullptr;
    // Places of the two swatches.
    QWidget* PaintBox = nullptr;
    QWidget* PaintBox2 = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // What the sliders and swatches are drawn on: the whole client.
    CBitmapWindow* Surface = nullptr;

    // 0xAARRGGBB; a colour picked in the colour dialog is opaque.
    uint32_t emphasisColor = 0xff0000ff;
    uint32_t quickMaskColor = 0xffff0000;
    // The emphasis opacity, then the quick-mask opacity; 0 .. 255, one
    // thumb each.
    std::array<CMultiTrackBar, 2> bars;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PickColor(uint32_t& colour);

    std::array<CImageView, 2> swatches;
};

} // namespace kiln
