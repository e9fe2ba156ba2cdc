/*
 * Dialog of the burst line filter, built on TFormFilterLine. The constructor creates the controls,
 * ReadParams turns them into a TBurstLineParam, and DrawPattern passes that on with the centre to
 * the drawers for 32, 8 and 1 bit tiles. StateValues lists the slider positions and the wave
 * count, and ResetControls puts the start values back. The two taper boxes also decide whether the
 * slider for the widest point can be used.
 */
#include "app/TFormFilterUni.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

namespace kiln {

namespace {
constexpr int kRowX = 8;
} // namespace

TFormFilterUni::TFormFilterUni(TMainForm& mainForm)
    : TFormFilterLine(mainForm, "FormFilterUni", QStringLiteral("密集式闪光"), 422, 338, "Filter (Uni)")
{
    // ResetControls repeats the start values given to these sliders, so a changed default has to
    // be entered in both places.
    TrackBarLen = AddTrackBar("TrackBarLen", "LabelLength", "长度", "LabelLenValue", 4, 100, 50, kRowX, 4);
    TrackBarWidth = AddTrackBar("TrackBarWidth", "LabelWidth", "线条粗细", "LabelWidthValue", 4, 100, 33, kRowX, 28);
    TrackBarDensity
        = AddTrackBar("TrackBarDensity", "LabelDensity", "密度", "LabelDensityValue", 1, 100, 25, kRowX, 52);
    TrackBarLenRandom
        = AddTrackBar("TrackBarLenRandom", "LabelLineRandom", "长度抖动", "LabelLenRandomValue", 0, 100, 20, kRowX, 76);
    TrackBarWidthRandom = AddTrackBar(
        "TrackBarWidthRandom", "LabelWidthRandom", "粗细抖动", "LabelWidthRandomValue", 0, 100, 0, kRowX, 100);
    TrackBarDensityRandom = AddTrackBar(
        "TrackBarDensityRandom", "LabelDensityRandom", "间隔抖动", "LabelDensityRandomValue", 0, 100, 20, kRowX, 124);
    TrackBarOffsetRandom = AddTrackBar(
        "TrackBarOffsetRandom", "LabelOffsetRandom", "位置抖动", "LabelOffsetRandomValue", 0, 100, 0, kRowX, 148);
    AddWaveCount(kRowX, 172);
    TrackBarWavePower
        = AddTrackBar("TrackBarWavePower", "LabelWavePower", "波纹振幅", "LabelWavePowerValue", 0, 50, 10, kRowX, 198);
    TrackBarWavePhase
        = AddTrackBar("TrackBarWavePhase", "LabelWavePhase", "波纹相位", "LabelWavePhaseValue", 0, 100, 0, kRowX, 222);
    CheckBoxOutside = AddCheckBox("CheckBoxOutside", "外锋(&O)", kRowX, 250, true);
    CheckBoxInside = AddCheckBox("CheckBoxInside", "内锋(&I)", kRowX + 100, 250, true);
    // This slider has neither a caption nor a value label, so the tooltip is what tells the user
    // its purpose.
    TrackBarCenter = AddTrackBar("TrackBarCenter", "LabelCenter", "", nullptr, 0, 100, 50, kRowX + 136, 246);
    TrackBarCenter->setToolTip(QStringLiteral("入锋出锋的中心位置"));
    CheckBoxAADraw = AddCheckBox("CheckBoxAADraw", "消除锯齿(&A)", kRowX, 280, true);
    connect(CheckBoxAADraw, &QCheckBox::clicked, this, [this] { CheckBoxAADrawClick(); });
    // Both boxes share one handler, as it looks at the two together. They are connected after
    // being created checked, so building the dialog does not run it. The toggled signal also fires
    // when ResetControls changes a box, while clicked above answers only to the user.
    connect(CheckBoxOutside, &QCheckBox::toggled, this, [this] { CheckBoxOutsideClick(); });
    connect(CheckBoxInside, &QCheckBox::toggled, this, [this] { CheckBoxOutsideClick(); });
    ButtonReset->setGeometry(120, 290, 75, 25);
    AddButtons(260, 290);
}

void TFormFilterUni::ReadParams(TBurstLineParam& p) const
{
    // Sliders in hundredths become fractions, so a density of 25 gives 0.25 and a centre of 50
    // gives 0.5. The width alone counts in quarters, where 33 gives 8.25.
    p.length = TrackBarLen->value() * 0.01;
    p.width = TrackBarWidth->value() * 0.25;
    p.density = TrackBarDensity->value() * 0.01;
    p.lengthJitter = TrackBarLenRandom->value() * 0.01;
    p.widthJitter = TrackBarWidthRandom->value() * 0.01;
    p.spacingJitter = TrackBarDensityRandom->value() * 0.01;
    p.positionJitter = TrackBarOffsetRandom->value() * 0.01;
    p.waveCount = UpDownWaveNum->value();
    p.waveAmplitude = TrackBarWavePower->value() * 0.01;
    p.wavePhase = TrackBarWavePhase->value() * 0.01;
    p.taperOuter = CheckBoxOutside->isChecked();
    p.taperInner = CheckBoxInside->isChecked();
    p.kitePosition = TrackBarCenter->value() * 0.01;
    p.antiAlias = CheckBoxAADraw->isChecked();
}

void TFormFilterUni::DrawPattern(const TLineDraw& draw) const
{
    TBurstLineParam param;
    ReadParams(param);
    // Copied so that the lambdas capture plain values and not the dialog.
    const double cx = centerX, cy = centerY;
    // The three lambdas differ in tile type and colour: a 32 bit colour for the first, a single
    // byte for the other two.
    DrawInto(
        draw, param,
        [cx, cy](TBurstLineParam& p, CImageTile32* t, NRECT* a, double s, uint32_t c) {
            DrawBurstLines32(p, t, a, s, cx, cy, c);
        },
        [cx, cy](TBurstLineParam& p, CImageTile8* t, NRECT* a, double s, uint8_t v) {
            DrawBurstLines8(p, t, a, s, cx, cy, v);
        },
        [cx, cy](TBurstLineParam& p, CImageTile1* t, NRECT* a, double s, uint8_t v) {
            DrawBurstLines1(p, t, a, s, cx, cy, v);
        });
}

std::vector<int> TFormFilterUni::StateValues() const
{
    // Position is the only thing that identifies a value. Spacing jitter comes before width jitter
    // here, the reverse of TFormFilterConcent, so the two lists are not interchangeable.
    return { TrackBarLen->value(), TrackBarWidth->value(), TrackBarDensity->value(), TrackBarLenRandom->value(),
        TrackBarDensityRandom->value(), TrackBarWidthRandom->value(), UpDownWaveNum->value(),
        TrackBarWavePower->value(), TrackBarWavePhase->value(), TrackBarCenter->value(),
        TrackBarOffsetRandom->value() };
}

void TFormFilterUni::ResetControls()
{
    TrackBarLen->setValue(50);
    TrackBarWidth->setValue(33);
    TrackBarDensity->setValue(25);
    TrackBarLenRandom->setValue(20);
    TrackBarDensityRandom->setValue(20);
    TrackBarWidthRandom->setValue(0);
    UpDownWaveNum->setValue(0);
    TrackBarWavePower->setValue(10);
    TrackBarWavePhase->setValue(0);
    TrackBarCenter->setValue(50);
    TrackBarOffsetRandom->setValue(0);
    // A box emits toggled only when its state changes. If both were off, the first call runs
    // CheckBoxOutsideClick with the centre slider still disabled, and the second enables it; if
    // both were on, the handler does not run.
    CheckBoxOutside->setChecked(true);
    CheckBoxInside->setChecked(true);
}

// Runs after a box has changed, so isChecked already gives the new state.
void TFormFilterUni::CheckBoxOutsideClick()
{
    SaveState();
    UpdatePreview(false);
    // The widest point matters only when both ends are pointed.
    TrackBarCenter->setEnabled(CheckBoxOutside->isChecked() && CheckBoxInside->isChecked());
}

void TFormFilterUni::FormShow()
{
    // The timer is already running when the base class handles the show.
    Timer->start();
    TFormFilterLine::FormShow();
}

} // namespace kiln
