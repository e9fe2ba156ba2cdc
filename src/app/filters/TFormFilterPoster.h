#pragma once
#include "app/filters/TFormColorFilter.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace kiln {

// "色调分离": every channel cut to 2 .. 256 evenly spaced levels, on 32-
// and 8-bit layers. The count stays from one opening to the next; showing
// and every change preview at once.
class TFormFilterPoster : public TFormColorFilter {
    Q_OBJECT
public:
    explicit TFormFilterPoster(TMainForm& main);

    QLabel* LabelStep = nullptr;
    // The level count's edit and its up-down in one box.
    QSpinBox* UpDownStep = nullptr;
    // Shown checked and not consulted: the preview follows every change
    // whatever it says.
    QCheckBox* CheckBoxPreview = nullptr;

protected:
    TFilterRun Run(double scale) const override;
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
