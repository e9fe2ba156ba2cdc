#pragma once
#include "app/filters/TFormFilter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace kiln {

// The mosaic dialog: cell width and height of 2 .. 255 pixels (kept equal
// while "宽高一致" is checked) and, with a selection, whether its outline
// cuts through cells or takes them whole. Every value stays from one
// opening to the next; each opening previews at once.
class TFormFilterMosaic : public TFormFilter {
    Q_OBJECT
public:
    explicit TFormFilterMosaic(TMainForm& main);

    void UpDownXClick();
    void UpDownYClick();

    QLabel* LabelWidth = nullptr;
    // The cell width's edit and its up-down in one box.
    QSpinBox* UpDownX = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelHeight = nullptr;
    QSpinBox* UpDownY = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* CheckBoxSync = nullptr;
    QLabel* LabelMask = nullptr;
    QComboBox* ComboBoxType = nullptr;

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;
    void FormShow() override;
    CFilterSettle::Values PreviewValues() const override;
};

} // namespace kiln
