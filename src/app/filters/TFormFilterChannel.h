#pragma once
#include "app/filters/TFormColorFilter.h"

class QLabel;
class QPushButton;
class QSlider;

namespace kiln {

// "通道": red, green and blue scaled by 0 .. 300 % each, on 32-bit layers.
// Every opening starts from 100 %; every change previews at once, and
// each row's "复位" puts its bar back to 100.
class TFormFilterChannel : public TFormColorFilter {
    Q_OBJECT
public:
    explicit TFormFilterChannel(TMainForm& main);

    void ResetControls();
    void UpdateLabels() override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QSlider* TrackBarR = nullptr;
    QSlider* TrackBarG = nullptr;
    QSlider* TrackBarB = nullptr;
    QLabel* LabelR = nullptr;
    QLabel* LabelG = nullptr;
    QLabel* LabelB = nullptr;
    QPushButton* ButtonR = nullptr;
    QPushButton* ButtonG = nullptr;
    QPushButton* ButtonB = nullptr;

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;

private:
    void ResetBar(QSlider* bar);
};

} // namespace kiln
