#pragma once
#include "image/CColorPalette.h"
#include "platform_qt/CImageView.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kiln {

class CBitmapWindow;
class CObject3D;
class TFormObject3D;
class TMainForm;

// "物体属性": the name, colour and position of one object of the scene
// editor. The colour goes into the editor's current object while it is
// picked; the editor's ShowObjectProperties applies the rest on OK and puts
// colour and position back on Cancel. Made once at start-up.
class TFormObject3DProperty : public QDialog {
    Q_OBJECT
public:
    explicit TFormObject3DProperty(TMainForm& main);
    ~TFormObject3DProperty() override;

    void ShowObject(const CObject3D& object);
    // The picker's colour into the dialog and the editor's current object.
    void ApplyPickedColour();
    void Redraw();

    // Dialog coordinates.
    void FormMouseDown(int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp();

    QLabel* LabelName = nullptr;
    QLineEdit* EditName = nullptr;
    QLabel* LabelPos = nullptr;
    QLineEdit* EditBoxX = nullptr;
    QLineEdit* EditBoxY = nullptr;
    QLineEdit* EditBoxZ = nullptr;
    QLabel* LabelCmBox = nullptr;
    QLabel* LabelColor = nullptr;
    CBitmapWindow* PaintBox = nullptr;
    QLabel* LabelR = nullptr;
    QLabel* LabelG = nullptr;
    QLabel* LabelB = nullptr;
    CBitmapWindow* PaintBoxGrad = nullptr;
    CBitmapWindow* PaintBoxHue = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    uint32_t colour = 0xFF000000u;
    CColorPalette picker;
    CImageView swatch;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFormObject3D* Editor() const;

    TMainForm& m_main;
};

} // namespace kiln
