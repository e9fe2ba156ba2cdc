/*
 * Dialog of the focus line filter, whose centre can be dragged on a thumbnail of the page.
 * ReadParams turns the controls into a TFocusLineParam, and DrawPattern passes it on with the
 * centre to the drawers for 32, 8 and 1 bit tiles. AfterPrepare builds the thumbnail and its
 * scale, and DrawPaintBox works out the offsets; the mouse handling needs all three to turn box
 * positions into page coordinates, so both must run before the first drag.
 */
#include "app/TFormFilterConcent.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

#include "app/CFilterPaintBox.h"
#include "app/TMDIChild.h"
#include "engine/CMangaEngine.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

// The paint box and the fitting of the thumbnail share this size.
constexpr int kBoxWidth = 200;
constexpr int kBoxHeight = 293;
constexpr int kRowX = 210;

} // namespace

TFormFilterConcent::TFormFilterConcent(TMainForm& mainForm)
    : TFormFilterLine(mainForm, "FormFilterConcent", QStringLiteral("集中线"), 621, 318, "Filter (Line)")
{
    PaintBox = new CFilterPaintBox(this, "PaintBox", 4, 4, kBoxWidth, kBoxHeight);
    PaintBox->setCursor(Qt::PointingHandCursor);
    // Mouse events go to the box, not to the dialog, so eventFilter picks them up from there.
    PaintBox->installEventFilter(this);
    // The last number before the position is the slider's start value. ResetControls repeats these
    // values, so the two places have to change together.
    TrackBarLen = AddTrackBar("TrackBarLen", "LabelLength", "长度", "LabelLenValue", 4, 100, 50, kRowX, 4);
    TrackBarWidth = AddTrackBar("TrackBarWidth", "LabelWidth", "线条粗细", "LabelWidthValue", 4, 100, 33, kRowX, 30);
    TrackBarDensity
        = AddTrackBar("TrackBarDensity", "LabelDensity", "密度", "LabelDensityValue", 1, 100, 25, kRowX, 56);
    TrackBarLenRandom
        = AddTrackBar("TrackBarLenRandom", "LabelLineRandom", "长度抖动", "LabelLenRandomValue", 0, 100, 20, kRowX, 82);
    TrackBarWidthRandom = AddTrackBar(
        "TrackBarWidthRandom", "LabelWidthRandom", "粗细抖动", "LabelWidthRandomValue", 0, 100, 0, kRowX, 108);
    TrackBarDensityRandom = AddTrackBar(
        "TrackBarDensityRandom", "LabelDensityRandom", "间隔抖动", "LabelDensityRandomValue", 0, 100, 20, kRowX, 134);
    AddWaveCount(kRowX, 160);
    TrackBarWavePower
        = AddTrackBar("TrackBarWavePower", "LabelWavePower", "波纹振幅", "LabelWavePowerValue", 0, 50, 10, kRowX, 186);
    TrackBarWavePhase
        = AddTrackBar("TrackBarWavePhase", "LabelWavePhase", "波纹相位", "LabelWavePhaseValue", 0, 100, 0, kRowX, 212);
    TrackBarAspect
        = AddTrackBar("TrackBarAspect", "LabelAspect", "长宽比", "LabelAspectValue", -100, 100, 0, kRowX, 238);
    CheckBoxAADraw = AddCheckBox("CheckBoxAADraw", "消除锯齿(&A)", kRowX, 272, true);
    // Unlike toggled, clicked fires only when the user acts, not when code sets the box.
    connect(CheckBoxAADraw, &QCheckBox::clicked, this, [this] { CheckBoxAADrawClick(); });
    ButtonReset->setGeometry(350, 268, 75, 25);
    AddButtons(458, 268);
}

void TFormFilterConcent::ReadParams(TFocusLineParam& p) const
{
    // Most sliders hold hundredths, so 50 becomes 0.5. The width counts in quarters instead: 33
    // gives 8.25, and the range 4 to 100 gives 1 to 25. The aspect runs from -1 to 1.
    p.length = TrackBarLen->value() * 0.01;
    p.width = TrackBarWidth->value() * 0.25;
    p.density = TrackBarDensity->value() * 0.01;
    p.lengthJitter = TrackBarLenRandom->value() * 0.01;
    p.widthJitter = TrackBarWidthRandom->value() * 0.01;
    p.spacingJitter = TrackBarDensityRandom->value() * 0.01;
    p.waveCount = UpDownWaveNum->value();
    p.waveAmplitude = TrackBarWavePower->value() * 0.01;
    p.wavePhase = TrackBarWavePhase->value() * 0.01;
    p.aspect = TrackBarAspect->value() * 0.01;
    p.antiAlias = CheckBoxAADraw->isChecked();
}

void TFormFilterConcent::DrawPattern(const TLineDraw& draw) const
{
    TFocusLineParam param;
    ReadParams(param);
    // Local copies let the lambdas capture the centre by value without holding on to the dialog.
    const double cx = centerX, cy = centerY;
    // Each tile depth has its own drawer, and the lambdas add the centre to the arguments that
    // DrawInto supplies.
    DrawInto(
        draw, param,
        [cx, cy](TFocusLineParam& p, CImageTile32* t, NRECT* a, double s, uint32_t c) {
            DrawFocusLines32(p, t, a, s, cx, cy, c);
        },
        [cx, cy](TFocusLineParam& p, CImageTile8* t, NRECT* a, double s, uint8_t v) {
            DrawFocusLines8(p, t, a, s, cx, cy, v);
        },
        [cx, cy](TFocusLineParam& p, CImageTile1* t, NRECT* a, double s, uint8_t v) {
            DrawFocusLines1(p, t, a, s, cx, cy, v);
        });
}

std::vector<int> TFormFilterConcent::StateValues() const
{
    // The values carry no names, so their position alone tells them apart.
    return { TrackBarLen->value(), TrackBarWidth->value(), TrackBarDensity->value(), TrackBarLenRandom->value(),
        TrackBarWidthRandom->value(), TrackBarDensityRandom->value(), UpDownWaveNum->value(),
        TrackBarWavePower->value(), TrackBarWavePhase->value(), TrackBarAspect->value() };
}

void TFormFilterConcent::ResetControls()
{
    // The centre and the anti-alias box are not touched by a reset.
    TrackBarLen->setValue(50);
    TrackBarWidth->setValue(33);
    TrackBarDensity->setValue(25);
    TrackBarLenRandom->setValue(20);
    TrackBarDensityRandom->setValue(20);
    TrackBarWidthRandom->setValue(0);
    TrackBarAspect->setValue(0);
    UpDownWaveNum->setValue(0);
    TrackBarWavePower->setValue(10);
    TrackBarWavePhase->setValue(0);
}

void TFormFilterConcent::AfterPrepare(TMDIChild& window)
{
    if (!window.engine)
        return;
    CMangaEngine& document = *window.engine;
    NRECT fit;
    FitRectKeepAspect(kBoxWidth, kBoxHeight, document.width, document.height, fit);
    // A page far taller than wide would fit to no width at all, and the
    // centre drag divides by the scale.
    thumbnail.Resize(std::max(fit.width, 1), std::max(fit.height, 1));
    // Thumbnail pixels per page pixel, used for both axes. A page of 2000 by 2000 fits the box as
    // 200 by 200, which gives 0.1. The floor of 1 on the document width avoids a division by zero.
    thumbScale = static_cast<double>(thumbnail.width) / std::max(document.width, 1);
    RenderDocumentThumbnail(document, thumbnail);
    DrawPaintBox();
}

void TFormFilterConcent::DrawPaintBox()
{
    PaintBox->Clear();
    CImage32& image = PaintBox->image;
    // Centres the thumbnail and keeps the offsets for PaintBoxMouseMove. With a picture of 200 by
    // 293 and a thumbnail of 200 by 200 they are 0 and 46.
    thumbOffsetX = image.width / 2 - thumbnail.width / 2;
    thumbOffsetY = image.height / 2 - thumbnail.height / 2;
    image.CopyAt(thumbOffsetX, thumbOffsetY, thumbnail);
    // Page to box: at scale 0.1 with offsets 0 and 46, the centre (1000, 500) is marked at (100,
    // 96).
    const int32_t mx = TruncCoord(thumbOffsetX + centerX * thumbScale);
    const int32_t my = TruncCoord(thumbOffsetY + centerY * thumbScale);
    // The second square is one pixel smaller on each side, which leaves a thin coloured rim around
    // a white core, visible on light and dark pages alike.
    image.BlendFillRect(mx - 3, my - 3, 6, 6, 0xFFFF0000u, 255);
    image.BlendFillRect(mx - 2, my - 2, 4, 4, 0xFFFFFFFFu, 255);
    PaintBox->update();
}

void TFormFilterConcent::PaintBoxMouseMove(int x, int y, bool leftHeld)
{
    if (!leftHeld)
        return;
    // Reverses the mapping in DrawPaintBox: the box position (100, 96) at scale 0.1 with offsets 0
    // and 46 gives (1000, 500). The result is not clamped, and Qt keeps sending moves to the box
    // while the button is held, so the centre may lie outside the page.
    centerX = (x - thumbOffsetX) / thumbScale;
    centerY = (y - thumbOffsetY) / thumbScale;
    DrawPaintBox();
    UpdatePreview(true);
}

void TFormFilterConcent::PaintBoxMouseUp()
{
    // Set on release, not during the drag.
    centerMoved = true;
}

bool TFormFilterConcent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PaintBox) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A move event names no button of its own, so the held ones have to be read from
            // buttons().
            PaintBoxMouseMove(mouse->position().toPoint().x(), mouse->position().toPoint().y(),
                (mouse->buttons() & Qt::LeftButton) != 0);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            PaintBoxMouseUp();
            return true;
        }
    }
    // Events not consumed above still have to reach the base class, which has a filter of its own.
    return TFormFilterLine::eventFilter(watched, event);
}

} // namespace kiln
