#pragma once
#include "app/filters/TFormFilter.h"

class QLabel;
class QSlider;

namespace kiln {

// The Gaussian blur dialog: a strength slider of 0 .. 100 for radii of
// 0.2 to 20.2 pixels, shown with two decimals. Every opening starts at
// position 2 (0.6 pixels) and previews at once, with the preview box on or
// off; later previews follow the settle timer.
class TFormFilterGauss : public TFormFilter {
    Q_OBJECT
public:
    explicit TFormFilterGauss(TMainForm& main);

    // (position + 1) x 0.2.
    double GetRadius() const;
    // The blur the controls ask for, lengths at full size.
    TGaussianBlurParams Params() const;
    void TrackBarValueChange();

    QLabel* LabelStrength = nullptr;
    QSlider* TrackBarValue = nullptr;
    QLabel* LabelPixel = nullptr;

protected:
    TFilterRun Run(double scale) const override;
    void FormShow() override;
    CFilterSettle::Values PreviewValues() const override;
    void TickLabel() override;
};

} // namespace kiln
