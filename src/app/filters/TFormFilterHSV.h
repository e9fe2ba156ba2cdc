#pragma once
#include "app/filters/TFormColorFilter.h"

class QLabel;
class QSlider;

namespace kiln {

// "色相/饱和度/明度": the hue turned by 0 .. 360 degrees, saturation and
// value scaled by 1 .. 200 %, on 32-bit layers. Every opening starts from
// 0, 100 % and 100 %; every change previews at once.
class TFormFilterHSV : public TFormColorFilter {
    Q_OBJECT
public:
    explicit TFormFilterHSV(TMainForm& main);

    void ResetControls();
    void UpdateLabels() override;

    QLabel* LabelHue = nullptr;
    QLabel* LabelSaturation = nullptr;
    QLabel* LabelValue = nullptr;
    QSlider* TrackBarH = nullptr;
    QSlider* TrackBarS = nullptr;
    QSlider* TrackBarV = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;
};

} // namespace kiln
