#pragma once
#include "app/filters/TFormColorFilter.h"
#include "dialogs/CMultiTrackBar.h"
#include "filters/FilterLevel.h"
#include "image/Histograms.h"
#include "platform_qt/CImageView.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kiln {

class CBitmapWindow;

// "色阶": the layer's tones stretched from an input range (black point,
// gamma, white point on one slider) to an output range (two thumbs that
// may cross), over a histogram of the whole layer; on 32-bit layers red,
// green and blue alike, on 8-bit layers the value. Every opening starts
// from the identity and previews nothing until a slider is pressed; then
// every press, drag and release previews.
//
// The sliders have no windows: the form's surface takes the pointer and
// hands it to both, in form coordinates.
class TFormFilterLevel : public TFormColorFilter {
    Q_OBJECT
public:
    explicit TFormFilterLevel(TMainForm& main);

    // The menu passes -1, which keeps the histogram mode; 0 or 1 choose
    // "默认" or "RGB".
    void Execute(int mode);

    void ComputeHistograms(const TMDIChild& window);
    void ResetControls();
    void UpdateValueTexts();
    // From the input thumbs: 2c below the middle, 1 + 8(c - 0.5) above it,
    // c the middle thumb's place between black and white + 1; exactly 1.0
    // when the middle thumb sits within a step of their centre.
    double GetGamma() const;
    // While the black or white point is dragged, the middle follows their
    // mean.
    void KeepMidCentred();
    void PaintControls();
    // The filter's settings from the thumbs.
    TLevelParam Params() const;

    void FormMouseDown(int32_t x, int32_t y) override;
    void FormMouseMove(int32_t x, int32_t y) override;
    void FormMouseUp() override;

    QLabel* LabelInput = nullptr;
    QLabel* LabelOutput = nullptr;
    QLabel* LabelHistogram = nullptr;
    QComboBox* ComboBoxHist = nullptr;
    QLabel* LabelGamma = nullptr;
    QLineEdit* EditLow = nullptr;
    QLineEdit* EditMid = nullptr;
    QLineEdit* EditHigh = nullptr;
    QLineEdit* EditLow2 = nullptr;
    QLineEdit* EditHigh2 = nullptr;
    // The form's drawing surface behind the controls: histogram and
    // sliders.
    CBitmapWindow* Surface = nullptr;

    CMultiTrackBar inputBar;
    CMultiTrackBar outputBar;
    CImageView histogramView;
    Histogram histogram {};
    Histogram histogramR {};
    Histogram histogramG {};
    Histogram histogramB {};

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;
    void FormShow() override;
    void UpdateLabels() override;

private:
    // The pointer changed a slider: texts, picture, preview.
    void SliderMoved();
    int m_mode = -1;
};

} // namespace kiln
