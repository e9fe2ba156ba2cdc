/*
 * Collects the settings for parallel speed lines and hands them to the drawing kernels through the
 * line filter base class. The angle lives only in the text of its combo box: typing, picking,
 * presets and dragging on the paint box all write there, and GetAngle reads it back for both the
 * arrow and the strokes. Code that sets the text itself must also redraw the arrow, since the
 * connected signals report only the user's own edits. ReadParams joins the base's slider values
 * with the direction and the taper.
 */
#include "app/filters/TFormFilterRyusen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <cmath>

#include "app/document/TMDIChild.h"
#include "app/filters/CFilterPaintBox.h"
#include "app/shell/CommandRoad.h"
#include "dialogs/DialogControls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/LineWalk.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr int kBoxWidth = 200;
constexpr int kBoxHeight = 293;
constexpr int kRowX = 210;

// The six sliders, the angle text and the taper of a preset.
struct TPreset {
    // The presets below are filled by position, so a change of order here must be made there too.
    int len, width, density, lenRandom, densityRandom, widthRandom;
    const char* angle;
    bool taper;
};
// In the order of ComboBoxType's items, since ResetControls chooses by that index.
constexpr TPreset kPresets[] = {
    { 75, 33, 25, 20, 20, 0, "90", true },
    { 100, 25, 25, 0, 0, 0, "0", false },
};

} // namespace

TFormFilterRyusen::TFormFilterRyusen(TMainForm& mainForm)
    : TFormFilterLine(mainForm, "FormFilterRyusen", QStringLiteral("速度线"), 616, 317, "Filter (Line)")
{
    // The one dialog whose border can be dragged.
    setMinimumSize(616, 317);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    PaintBox = new CFilterPaintBox(this, "PaintBox", 4, 4, kBoxWidth, kBoxHeight);
    PaintBox->setCursor(Qt::PointingHandCursor);
    PaintBox->installEventFilter(this);
    AddStrokeBars(kRowX, 4, 75);
    auto* angleLabel = new QLabel(QStringLiteral("角度"), this);
    angleLabel->setObjectName(QStringLiteral("LabelAngle"));
    angleLabel->setGeometry(kRowX, 168, 64, 13);
    ComboBoxRad = new QComboBox(this);
    ComboBoxRad->setObjectName(QStringLiteral("ComboBoxRad"));
    ComboBoxRad->setGeometry(kRowX + 64, 164, 80, 21);
    SetNumberEditable(ComboBoxRad);
    // Without this, Qt's own completion could finish a typed 13 as 135 while the user is still
    // typing.
    ComboBoxRad->setCompleter(nullptr);
    // Pressing Enter would otherwise add each typed angle to the list.
    ComboBoxRad->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : { "-180", "-135", "-90", "-45", "0", "45", "90", "135", "180" })
        ComboBoxRad->addItem(QString::fromLatin1(item));
    ComboBoxRad->setEditText(QStringLiteral("90"));
    auto* degLabel = new QLabel(QStringLiteral("度"), this);
    degLabel->setObjectName(QStringLiteral("LabelDeg"));
    degLabel->setGeometry(kRowX + 150, 168, 24, 13);
    CheckBoxNuki = AddCheckBox("CheckBoxNuki", "出锋(&N)", kRowX, 194, true);
    CheckBoxAADraw = AddCheckBox("CheckBoxAADraw", "消除锯齿(&A)", kRowX + 120, 194, true);
    CheckBoxHalftone = AddCheckBox("CheckBoxHalftone", "半调网屏(&H)", kRowX + 240, 194, false);
    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    ComboBoxType->setGeometry(kRowX, 222, 145, 21);
    ComboBoxType->addItem(QStringLiteral("默认设置"));
    ComboBoxType->addItem(QStringLiteral("线网设置"));
    ComboBoxType->setCurrentIndex(0);
    // Wheel turns and keys over the closed box go to the dialog: the preset
    // changes only when picked from the opened list.
    m_typeHook.Hook(this, ComboBoxType, CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp);
    ButtonReset->setGeometry(kRowX + 160, 220, 75, 25);
    AddButtons(440, 268);
    StatusBar->showMessage(QString());

    // Both signals come only from the user. Setting the text from code, as a preset or a drag
    // does, does not run AngleChosen.
    connect(ComboBoxRad, &QComboBox::activated, this, [this] { AngleChosen(); });
    connect(ComboBoxRad->lineEdit(), &QLineEdit::textEdited, this, [this] { AngleChosen(); });
    // Picking a preset takes the same path as the reset button, so picking the current one again
    // restores its values.
    connect(ComboBoxType, &QComboBox::activated, this, [this] { ButtonResetClick(); });
    const auto saveAndPreview = [this] {
        SaveState();
        UpdatePreview(false);
    };
    connect(CheckBoxNuki, &QCheckBox::clicked, this, CommandRoad(saveAndPreview));
    connect(CheckBoxAADraw, &QCheckBox::clicked, this, CommandRoad(saveAndPreview));
    // Unlike the two boxes above, this one only changes the status line; it neither saves the
    // state nor asks for a preview.
    connect(CheckBoxHalftone, &QCheckBox::clicked, this, CommandRoad([this] { CheckBoxHalftoneMouseUp(); }));
    DrawPaintBox();
}

// Half-typed text such as a lone minus sign, or a fraction such as 12.5, fails to parse and counts
// as 0. Whole numbers are not wrapped: 450 is returned as 450, which the arrow's sine and cosine
// treat like 90.
int TFormFilterRyusen::GetAngle() const
{
    bool ok = false;
    const int degrees = ComboBoxRad->currentText().trimmed().toInt(&ok);
    return ok ? degrees : 0;
}

void TFormFilterRyusen::ReadParams(TFlowLineParam& p) const
{
    // The base fills in what the sliders hold; the two values only this dialog has are added after
    // it.
    ReadStroke(p);
    p.direction = DegToRad(GetAngle());
    p.taper = CheckBoxNuki->isChecked();
}

bool TFormFilterRyusen::HalftoneApply() const
{
    return CheckBoxHalftone->isChecked();
}

void TFormFilterRyusen::DrawPattern(const TLineDraw& draw) const
{
    TFlowLineParam param;
    ReadParams(param);
    // One kernel for each pixel depth is passed, all fed with the same parameters.
    DrawInto(draw, param, DrawFlowLines32, DrawFlowLines8, DrawFlowLines1);
}

std::vector<int> TFormFilterRyusen::StateValues() const
{
    return StrokeState();
}

void TFormFilterRyusen::ResetControls()
{
    // Any index other than 1, including -1 for no selection, falls back to the first preset.
    const TPreset& p = kPresets[ComboBoxType->currentIndex() == 1 ? 1 : 0];
    TrackBarLen->setValue(p.len);
    TrackBarWidth->setValue(p.width);
    TrackBarDensity->setValue(p.density);
    TrackBarLenRandom->setValue(p.lenRandom);
    TrackBarDensityRandom->setValue(p.densityRandom);
    TrackBarWidthRandom->setValue(p.widthRandom);
    // Neither this nor setChecked below emits a signal connected here, so the arrow is redrawn by
    // hand at the end.
    ComboBoxRad->setEditText(QString::fromLatin1(p.angle));
    CheckBoxNuki->setChecked(p.taper);
    DrawPaintBox();
}

void TFormFilterRyusen::AfterPrepare(TMDIChild& window)
{
    const CMangaLayer* layer = window.engine ? window.engine->GetActiveLayer() : nullptr;
    // The halftone screen applies to 1-bit layers only, so the box follows the layer's kind at
    // each opening.
    CheckBoxHalftone->setEnabled(layer && layer->kind == TLayerKind::Bits1);
    DrawPaintBox();
}

// Draws the direction as a long thin triangle, turned about the middle of the box. It reads the
// angle text, so that must be set before the call.
void TFormFilterRyusen::DrawPaintBox()
{
    PaintBox->Clear();
    CImage32& image = PaintBox->image;
    const double a = DegToRad(GetAngle());
    const double c = std::cos(a), s = std::sin(a);
    double px[3], py[3];
    // The tip is at 50, 0 and the short tail side at x = -50, so angle 0 points right. At 90 the
    // tip turns to 0, 50, which is down, because y grows downwards in the image.
    const double points[3][2] = { { 50, 0 }, { -50, 5 }, { -50, -5 } };
    for (int i = 0; i < 3; ++i) {
        px[i] = points[i][0] * c - points[i][1] * s;
        py[i] = points[i][0] * s + points[i][1] * c;
    }
    // A white edge on the upper left of the red arrow.
    int32_t cx = image.width / 2, cy = image.height / 2;
    // White is drawn first and red one pixel further right and down. In a 200 by 293 image the
    // centres are 100, 146 and then 101, 147; in the other order white would cover parts of the
    // red.
    for (const uint32_t colour : { 0xFFFFFFFFu, 0xFFFF0000u }) {
        for (int i = 0; i < 3; ++i) {
            // Wraps from the last corner to the first, which closes the triangle.
            const int j = (i + 1) % 3;
            DrawAntialiasedLine(image, TruncCoord(cx + px[i]), TruncCoord(cy + py[i]), TruncCoord(cx + px[j]),
                TruncCoord(cy + py[j]), colour, 255);
        }
        ++cx;
        ++cy;
    }
    PaintBox->update();
}

void TFormFilterRyusen::PaintBoxMouseMove(int x, int y, bool leftHeld)
{
    if (!leftHeld)
        return;
    // Measured from the middle of the box with y downwards, as the arrow is drawn, so the tip
    // points at the mouse. In a box of 200 by 293, a mouse at 130, 166 is 30 right and 20 down,
    // about 33.7 degrees, and the text becomes 33.
    const double radians = SafeAtan2(y - PaintBox->height() / 2, x - PaintBox->width() / 2);
    ComboBoxRad->setEditText(QString::number(static_cast<int>(std::trunc(RadToDeg(radians)))));
    DrawPaintBox();
    // A drag passes true, whereas a finished edit in AngleChosen passes false.
    UpdatePreview(true);
}

// Runs for every typed character as well as for a pick from the list, so it must cope with
// unfinished text; GetAngle reads that as 0.
void TFormFilterRyusen::AngleChosen()
{
    SaveState();
    UpdatePreview(false);
    DrawPaintBox();
}

void TFormFilterRyusen::CheckBoxHalftoneMouseUp()
{
    StatusBar->showMessage(CheckBoxHalftone->isChecked()
            ? QStringLiteral("半调网屏处理后，线的出锋会变得平滑 (推荐 600dpi 以上)")
            : QStringLiteral("半调网屏处理 OFF"));
}

bool TFormFilterRyusen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PaintBox) {
        // Only moves turn the arrow. A press goes on to the base class, so a click without
        // movement leaves the angle as it is.
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            PaintBoxMouseMove(at.x(), at.y(), (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) != 0);
            return true;
        }
        // No drawing is needed here, as the last move has already updated the text, the arrow and
        // the preview.
        if (event->type() == QEvent::MouseButtonRelease) {
            centerMoved = true;
            return true;
        }
    }
    return TFormFilterLine::eventFilter(watched, event);
}

} // namespace kiln
