#pragma once
#include "app/filters/TFormFilterLine.h"
#include "view/qt/CHookMessage.h"

class QComboBox;

namespace kiln {

class CFilterPaintBox;

// The speed-lines dialog: parallel strokes across the canvas or the
// selection in one direction, typed or picked in degrees or dragged on the
// arrow of the paint box. Two presets set the sliders, the angle and the
// taper; on a 1-bit layer the strokes may go through a 70-line halftone
// screen.
class TFormFilterRyusen : public TFormFilterLine {
    Q_OBJECT
public:
    explicit TFormFilterRyusen(TMainForm& main);

    void ReadParams(TFlowLineParam& param) const;
    // The angle text as whole degrees; 0 when it is not a whole number.
    int GetAngle() const;
    void DrawPaintBox();
    void PaintBoxMouseMove(int x, int y, bool leftHeld);
    void AngleChosen();
    void CheckBoxHalftoneMouseUp();

    QComboBox* ComboBoxRad = nullptr;
    QCheckBox* CheckBoxNuki = nullptr;
    QCheckBox* CheckBoxHalftone = nullptr;
    QComboBox* ComboBoxType = nullptr;
    CFilterPaintBox* PaintBox = nullptr;

protected:
    bool HasCenter() const override { return false; }
    bool HalftoneApply() const override;
    void DrawPattern(const TLineDraw& draw) const override;
    std::vector<int> StateValues() const override;
    void ResetControls() override;
    void AfterPrepare(TMDIChild& window) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CHookMessage m_typeHook;
};

} // namespace kiln
