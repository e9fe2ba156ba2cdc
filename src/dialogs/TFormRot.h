#pragma once
#include <QDialog>

#include "commands/DocRotate.h"
#include "image/CImage32.h"
#include "platform_qt/CImageView.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kiln {

class TImageBox;

// "任意角度旋转": the angle the active raster layer turns by, typed in
// degrees (clockwise while "顺时针" is ticked) or dragged around the centre
// of a preview that shows the layer's thumbnail turned over a
// checkerboard. Made once at start-up; the check boxes keep their state.
class TFormRot : public QDialog, public IRotateLayerDialog {
    Q_OBJECT
public:
    explicit TFormRot(QWidget* parent);

    QLabel* LabelRot = nullptr;
    QLineEdit* EditDeg = nullptr;
    QLabel* LabelDeg = nullptr;
    QCheckBox* CheckBoxClock = nullptr;
    QCheckBox* CheckBoxAA = nullptr;
    TImageBox* PaintBox = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    CImageView canvas;
    CImage32 thumbnail;
    // Radians; negative turns the picture clockwise on the screen.
    double angle = 0.0;
    int32_t lastX = 0;
    int32_t lastY = 0;

    void GetPreviewArea(int32_t& width, int32_t& height) const override;
    // The thumbnail taken, the angle back to 0 ("0" in the box), modal;
    // after OK the angle and the quality box.
    bool Execute(const CImage32& preview, TRotateRequest& request) override;

    // The box's degrees as the angle; a text that is no finite number
    // keeps the angle.
    void ReadAngle();
    void DrawPreview();
    void EditDegKeyUp();
    void CheckBoxClockClick();
    // A move with the left button held turns the angle by the change of
    // direction from the preview's centre; every move is remembered.
    void PaintBoxMouseMove(int x, int y, bool leftHeld);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
