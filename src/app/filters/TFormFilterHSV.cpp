/*
 * Passes a hue turn and two scale factors from three sliders to HsvFilterRun. Slider changes go to
 * ControlChanged, and UpdateLabels shows the positions as the user sees them, in degrees and
 * percent. Prepare puts the neutral settings back through ResetControls.
 */
#include "app/filters/TFormFilterHSV.h"

#include <QLabel>
#include <QSlider>

#include "commands/ApplyColorFilter.h"

namespace kiln {

TFormFilterHSV::TFormFilterHSV(TMainForm& mainForm)
    : TFormColorFilter(mainForm, "FormFilterHSV", QStringLiteral("色相/饱和度/明度"), 306, 162)
{
    LabelHue = AddLabel("LabelHue", QStringLiteral("色相"), 12, 16);
    LabelSaturation = AddLabel("LabelSaturation", QStringLiteral("饱和度"), 11, 52);
    LabelValue = AddLabel("LabelValue", QStringLiteral("明度"), 12, 88);
    TrackBarH = AddTrackBar("TrackBarH", 56, 12, 197, 0, 360, 0);
    // Saturation and value start at 1, not 0, so the factors in Run stay between 0.01 and 2.00.
    TrackBarS = AddTrackBar("TrackBarS", 56, 48, 200, 1, 200, 100);
    TrackBarV = AddTrackBar("TrackBarV", 56, 84, 200, 1, 200, 100);
    Label1 = AddLabel("Label1", QStringLiteral("Label1"), 260, 16);
    Label2 = AddLabel("Label2", QStringLiteral("Label1"), 260, 52);
    Label3 = AddLabel("Label3", QStringLiteral("Label1"), 260, 88);
    AddButtons(72, 126);
    // Connected after the sliders have their starting values, so construction sends no change.
    for (QSlider* bar : { TrackBarH, TrackBarS, TrackBarV })
        connect(bar, &QSlider::valueChanged, this, [this] { ControlChanged(); });
}

void TFormFilterHSV::ResetControls()
{
    // Up to three valueChanged signals can come from here, each leading to ControlChanged;
    // Resetting encloses them as one reset.
    Resetting([this] {
        TrackBarH->setValue(0);
        TrackBarS->setValue(100);
        TrackBarV->setValue(100);
    });
}

void TFormFilterHSV::UpdateLabels()
{
    Label1->setText(QString::number(TrackBarH->value()));
    Label2->setText(QStringLiteral("%1 %").arg(TrackBarS->value()));
    Label3->setText(QStringLiteral("%1 %").arg(TrackBarV->value()));
    for (QLabel* label : { Label1, Label2, Label3 })
        label->adjustSize();
}

TFilterRun TFormFilterHSV::Run(double) const
{
    // The hue goes in as whole degrees, the other two as factors: 150 % becomes 1.5.
    return HsvFilterRun(TrackBarH->value(), TrackBarS->value() * 0.01, TrackBarV->value() * 0.01);
}

void TFormFilterHSV::Prepare(TMDIChild&)
{
    ResetControls();
}

} // namespace kiln
