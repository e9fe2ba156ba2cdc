/*
 * Builds a stroke-pattern dialog and turns its controls into a TBurstLineParam. A redraw enters
 * through DrawPattern, which reads the controls afresh and passes DrawCentred the result with
 * three drawing routines. The base class supplies the stroke values, so ReadParams and
 * ResetControls add only the controls made here.
 */
#include "app/filters/TFormFilterUni.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "app/shell/CommandRoad.h"

namespace kiln {

namespace {
constexpr int kRowX = 8;
} // namespace

TFormFilterUni::TFormFilterUni(TMainForm& mainForm)
    : TFormFilterLine(mainForm, "FormFilterUni", QStringLiteral("密集式闪光"), 422, 338, "Filter (Uni)")
{
    AddStrokeBars(kRowX, 4, 50);
    TrackBarOffsetRandom = AddTrackBar(
        "TrackBarOffsetRandom", "LabelOffsetRandom", "位置抖动", "LabelOffsetRandomValue", 0, 100, 0, kRowX, 160);
    AddWaves(kRowX, 186);
    CheckBoxOutside = AddCheckBox("CheckBoxOutside", "外锋(&O)", kRowX, 268, true);
    CheckBoxInside = AddCheckBox("CheckBoxInside", "内锋(&I)", kRowX + 100, 268, true);
    TrackBarCenter = AddTrackBar("TrackBarCenter", "LabelCenter", "", nullptr, 0, 100, 50, kRowX + 136, 264);
    TrackBarCenter->setToolTip(QStringLiteral("入锋出锋的中心位置"));
    CheckBoxAADraw = AddCheckBox("CheckBoxAADraw", "消除锯齿(&A)", kRowX, 296, true);
    // The clicked signal answers the user alone, whereas the toggled signals below also fire when
    // code changes a box.
    connect(CheckBoxAADraw, &QCheckBox::clicked, this, CommandRoad([this] { CheckBoxAADrawClick(); }));
    connect(CheckBoxOutside, &QCheckBox::toggled, this, [this] { CheckBoxOutsideClick(); });
    connect(CheckBoxInside, &QCheckBox::toggled, this, [this] { CheckBoxOutsideClick(); });
    ButtonReset->setGeometry(150, 292, 75, 25);
    AddButtons(260, 292);
}

void TFormFilterUni::ReadParams(TBurstLineParam& p) const
{
    ReadStroke(p);
    // The bar runs from 0 to 100, so 35 becomes about 0.35.
    p.positionJitter = TrackBarOffsetRandom->value() * 0.01;
    p.taperOuter = CheckBoxOutside->isChecked();
    p.taperInner = CheckBoxInside->isChecked();
    p.kitePosition = TrackBarCenter->value() * 0.01;
}

void TFormFilterUni::DrawPattern(const TLineDraw& draw) const
{
    TBurstLineParam param;
    ReadParams(param);
    DrawCentred(draw, param, DrawBurstLines32, DrawBurstLines8, DrawBurstLines1);
}

std::vector<int> TFormFilterUni::StateValues() const
{
    std::vector<int> state = StrokeState();
    state.insert(state.end(), { TrackBarCenter->value(), TrackBarOffsetRandom->value() });
    return state;
}

// Goes back to the constructor's starting values; CheckBoxAADraw is not touched here. A setChecked
// that changes a box also runs CheckBoxOutsideClick, which enables TrackBarCenter again once both
// are ticked.
void TFormFilterUni::ResetControls()
{
    ResetStroke(50);
    TrackBarCenter->setValue(50);
    TrackBarOffsetRandom->setValue(0);
    CheckBoxOutside->setChecked(true);
    CheckBoxInside->setChecked(true);
}

// Serves both taper boxes, so it asks the state of each instead of relying on which one changed.
void TFormFilterUni::CheckBoxOutsideClick()
{
    SaveState();
    UpdatePreview(false);
    // The widest point matters only when both ends are pointed.
    TrackBarCenter->setEnabled(CheckBoxOutside->isChecked() && CheckBoxInside->isChecked());
}

void TFormFilterUni::FormShow()
{
    Timer->start();
    TFormFilterLine::FormShow();
}

} // namespace kiln
