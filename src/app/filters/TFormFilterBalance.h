#pragma once
#include <array>

#include "app/filters/TFormColorFilter.h"
#include "dialogs/CMultiTrackBar.h"
#include "filters/FilterBalance.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace kiln {

class CBitmapWindow;

// "色彩平衡": three two-sided sliders (cyan to red, magenta to green,
// yellow to blue) push a 32-bit layer's midtones toward a colour, mixed,
// added or subtracted. While "多通道处理" is off, dragging one slider puts
// the other two back to 0. Every opening starts at 0 and "混合"; a release,
// "复位" or a change of mode previews, a drag does not.
class TFormFilterBalance : public TFormColorFilter {
    Q_OBJECT
public:
    explicit TFormFilterBalance(TMainForm& main);

    void ResetControls();
    TBalanceParam GetParams() const;
    void PaintBars();
    void UpdateValueTexts();

    void FormMouseDown(int32_t x, int32_t y) override;
    void FormMouseMove(int32_t x, int32_t y) override;
    void FormMouseUp() override;
    void ButtonResetClick();
    void ComboBoxTypeChange();

    QLabel* LabelCyan = nullptr;
    QLabel* LabelRed = nullptr;
    QLabel* LabelMazenda = nullptr;
    QLabel* LabelGreen = nullptr;
    QLabel* LabelYellow = nullptr;
    QLabel* LabelBlue = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox = nullptr;
    QComboBox* ComboBoxType = nullptr;
    QPushButton* ButtonReset = nullptr;
    QStatusBar* StatusBar = nullptr;
    CBitmapWindow* Surface = nullptr;

    // Cyan-red, magenta-green, yellow-blue; -255 .. 255.
    std::array<CMultiTrackBar, 3> bars;

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;
    void FormShow() override;
    void UpdateLabels() override;
};

} // namespace kiln
