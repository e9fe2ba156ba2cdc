/*
 * Draws focus lines around a centre picked on a page thumbnail. The base class supplies the stroke
 * controls and the centre, and this class adds the aspect slider and the paint box. AfterPrepare
 * builds the thumbnail and its scale, DrawPaintBox works out where it sits in the box, and
 * PaintBoxMouseMove uses both to turn a pointer position back into page coordinates. DrawPaintBox
 * must therefore have run before a drag is handled.
 */
#include "app/filters/TFormFilterConcent.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

#include "app/document/TMDIChild.h"
#include "app/filters/CFilterPaintBox.h"
#include "app/shell/CommandRoad.h"
#include "engine/CMangaEngine.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

constexpr int kBoxWidth = 200;
constexpr int kBoxHeight = 293;
constexpr int kRowX = 210;

} // namespace

TFormFilterConcent::TFormFilterConcent(TMainForm& mainForm)
    : TFormFilterLine(mainForm, "FormFilterConcent", QStringLiteral("集中线"), 621, 318, "Filter (Line)")
{
    PaintBox = new CFilterPaintBox(this, "PaintBox", 4, 4, kBoxWidth, kBoxHeight);
    PaintBox->setCursor(Qt::PointingHandCursor);
    // The box's mouse events arrive in eventFilter through this; without it the centre could not
    // be dragged.
    PaintBox->installEventFilter(this);
    AddStrokeBars(kRowX, 4, 50);
    AddWaves(kRowX, 160);
    TrackBarAspect
        = AddTrackBar("TrackBarAspect", "LabelAspect", "长宽比", "LabelAspectValue", -100, 100, 0, kRowX, 238);
    CheckBoxAADraw = AddCheckBox("CheckBoxAADraw", "消除锯齿(&A)", kRowX, 272, true);
    connect(CheckBoxAADraw, &QCheckBox::clicked, this, CommandRoad([this] { CheckBoxAADrawClick(); }));
    ButtonReset->setGeometry(350, 268, 75, 25);
    AddButtons(458, 268);
}

void TFormFilterConcent::ReadParams(TFocusLineParam& p) const
{
    ReadStroke(p);
    // Slider steps of -100 to 100 become -1.0 to 1.0, so -35 gives -0.35.
    p.aspect = TrackBarAspect->value() * 0.01;
}

void TFormFilterConcent::DrawPattern(const TLineDraw& draw) const
{
    TFocusLineParam param;
    ReadParams(param);
    DrawCentred(draw, param, DrawFocusLines32, DrawFocusLines8, DrawFocusLines1);
}

std::vector<int> TFormFilterConcent::StateValues() const
{
    std::vector<int> state = StrokeState();
    state.push_back(TrackBarAspect->value());
    return state;
}

void TFormFilterConcent::ResetControls()
{
    // The same 50 that the constructor gives AddStrokeBars; change the two together.
    ResetStroke(50);
    TrackBarAspect->setValue(0);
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
    // Thumbnail pixels per page pixel, for both axes: a page 2000 wide shown 195 wide gives
    // 0.0975.
    thumbScale = static_cast<double>(thumbnail.width) / std::max(document.width, 1);
    RenderDocumentThumbnail(document, thumbnail);
    DrawPaintBox();
}

void TFormFilterConcent::DrawPaintBox()
{
    PaintBox->Clear();
    CImage32& image = PaintBox->image;
    // Centres the thumbnail with whole-number halves: 195 in a box of 200 gives 100 - 97 = 3.
    thumbOffsetX = image.width / 2 - thumbnail.width / 2;
    thumbOffsetY = image.height / 2 - thumbnail.height / 2;
    image.CopyAt(thumbOffsetX, thumbOffsetY, thumbnail);
    const int32_t mx = TruncCoord(thumbOffsetX + centerX * thumbScale);
    const int32_t my = TruncCoord(thumbOffsetY + centerY * thumbScale);
    // The larger square leaves a one-pixel rim around the white one, so the mark shows on light
    // and dark pages.
    image.BlendFillRect(mx - 3, my - 3, 6, 6, 0xFFFF0000u, 255);
    image.BlendFillRect(mx - 2, my - 2, 4, 4, 0xFFFFFFFFu, 255);
    PaintBox->update();
}

void TFormFilterConcent::PaintBoxMouseMove(int x, int y, bool leftHeld)
{
    if (!leftHeld)
        return;
    // Undoes the mapping in DrawPaintBox: with offset 3 and scale 0.0975, x = 103 becomes about
    // 1025.6. Nothing is clamped, so a drag beyond the thumbnail puts the centre off the page.
    centerX = (x - thumbOffsetX) / thumbScale;
    centerY = (y - thumbOffsetY) / thumbScale;
    DrawPaintBox();
    UpdatePreview(true);
}

void TFormFilterConcent::PaintBoxMouseUp()
{
    centerMoved = true;
}

bool TFormFilterConcent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PaintBox) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A move event names no button of its own, so the held ones come from buttons().
            PaintBoxMouseMove(mouse->position().toPoint().x(), mouse->position().toPoint().y(),
                (mouse->buttons() & Qt::LeftButton) != 0);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            PaintBoxMouseUp();
            return true;
        }
    }
    return TFormFilterLine::eventFilter(watched, event);
}

} // namespace kiln
