/*
 * Edits the look of a vector object and writes each change of opacity, colour, width or rounding
 * straight into the active object. SetProps loads the controls and decides which of them the
 * object's kind can use. User actions then go through their handlers to ApplyToActiveObject, which
 * has GetProps copy the controls into the object and tells the owner of the page. The line width,
 * fill colour and round percentage are held in members beside the controls, so a handler must
 * bring these up to date before it applies. Redraw prepares the swatch and slider that paintEvent
 * copies out.
 */
#include "dialogs/TFormObjectProperty.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "dialogs/ChooseColorDialog.h"
#include "dialogs/DialogControls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

// The hidden paint box "PaintBoxAlpha" the slider lies on, and the swatch.
constexpr int32_t kAlphaX = 72, kAlphaY = 36, kAlphaWidth = 145, kAlphaHeight = 21;
constexpr int32_t kSwatchX = 72, kSwatchY = 64, kSwatchSide = 21;
constexpr int32_t kRoundStep = 5;

// Up and down arrows whose steps go to the dialog instead of a value.
class StepArrows final : public QAbstractSpinBox {
public:
    // The step callback belongs to the dialog, whose group box owns the arrows, so the arrows do
    // not outlive what it refers to.
    StepArrows(QWidget* parent, std::function<void(int)> onStep)
        : QAbstractSpinBox(parent)
        , m_onStep(std::move(onStep))
    {
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    }
    void stepBy(int steps) override { m_onStep(steps); }

protected:
    // A bare QAbstractSpinBox has no value and so offers no steps; without this override both
    // arrows would stay disabled.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    std::function<void(int)> m_onStep;
};

// Windows colour values keep red in the low byte.
uint32_t SwapRedBlue(uint32_t colour)
{
    // Alpha and green stay in place: 0xFF112233 becomes 0xFF332211. Applying it twice gives the
    // first value back, so it serves both directions.
    return (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
}

} // namespace

TFormObjectProperty::TFormObjectProperty(
    QWidget* parent, std::function<CMangaEngine*()> activeDocument, std::function<void()> objectChanged)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_activeDocument(std::move(activeDocument))
    , m_objectChanged(std::move(objectChanged))
{
    setObjectName(QStringLiteral("FormObjectProperty"));
    setWindowTitle(QStringLiteral("物体属性"));
    setFixedSize(267, 217);
    PlaceCaption(this, "名称", 8, 12);
    EditName = Place<QLineEdit>(this, "EditName", 72, 8, 185, 21);
    PlaceCaption(this, "不透明度", 8, 40);
    LabelAlpha = Place<QLabel>(this, "LabelAlpha", 222, 40, 40, 13);
    PlaceCaption(this, "填充色", 8, 68);
    CheckBoxAA = Place<QCheckBox>(this, "CheckBoxAA", 104, 66, 120, 17);
    CheckBoxAA->setText(QStringLiteral("消除锯齿"));
    CheckBoxAA->setChecked(true);
    GroupBox = Place<QGroupBox>(this, "GroupBox", 8, 90, 251, 88);
    GroupBox->setTitle(QStringLiteral("形状"));
    LabelLineWidth = PlaceCaption(GroupBox, "线宽", 8, 22);
    EditLineWidth = Place<QLineEdit>(GroupBox, "EditLineWidth", 64, 18, 73, 21);
    EditLineWidth->setAttribute(Qt::WA_InputMethodEnabled, false);
    EditLineWidth->setText(QStringLiteral("1"));
    UpDownLineWidth = new StepArrows(GroupBox, [this](int steps) { UpDownLineWidthClick(steps); });
    UpDownLineWidth->setObjectName(QStringLiteral("UpDownLineWidth"));
    UpDownLineWidth->setGeometry(137, 18, 16, 21);
    ComboBoxWidth = Place<QComboBox>(GroupBox, "ComboBoxWidth", 160, 18, 81, 21);
    // The order matters: SetProps selects index 0 for pixels, and the arrow handlers compare the
    // index with SizeUnitPixel.
    for (const char* unit : { "pixel", "cm", "inch" })
        ComboBoxWidth->addItem(QString::fromLatin1(unit));
    CheckBoxRound = Place<QCheckBox>(GroupBox, "CheckBoxRound", 8, 52, 56, 17);
    CheckBoxRound->setText(QStringLiteral("圆角"));
    LabelFillRoundRate = PlaceCaption(GroupBox, "曲率", 68, 54);
    ComboBoxFillRound = Place<QComboBox>(GroupBox, "ComboBoxFillRound", 104, 50, 57, 21);
    SetNumberEditable(ComboBoxFillRound);
    for (const char* item : { "100", "80", "60", "40", "20" })
        ComboBoxFillRound->addItem(QString::fromLatin1(item));
    ComboBoxFillRound->setEditText(QStringLiteral("100"));
    UpDownFillRound = new StepArrows(GroupBox, [this](int steps) { UpDownFillRoundClick(steps); });
    UpDownFillRound->setObjectName(QStringLiteral("UpDownFillRound"));
    UpDownFillRound->setGeometry(161, 50, 16, 21);
    LabelFillRoundRatePercent = PlaceCaption(GroupBox, "%", 182, 54);
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 88, 186, 81, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 176, 186, 81, 25);

    // Only the user's changes write into the object: setting a control from
    // SetProps must not write half-loaded values.
    connect(CheckBoxAA, &QCheckBox::clicked, this, [this] {
        if (!loading)
            ApplyToActiveObject();
    });
    // Qt raises clicked, activated and textEdited for the user's actions, not for setChecked,
    // setCurrentIndex or setText. A handler that sets another control in code must therefore do
    // that control's follow-up work itself.
    connect(CheckBoxRound, &QCheckBox::clicked, this, &TFormObjectProperty::CheckBoxRoundClick);
    connect(ComboBoxWidth, &QComboBox::activated, this, &TFormObjectProperty::ComboBoxWidthSelect);
    connect(ComboBoxFillRound, &QComboBox::activated, this, [this] {
        // Choosing a percentage from the list also turns rounding on. Typing one does not: it
        // stores the rate and leaves the box as it is.
        CheckBoxRound->setChecked(true);
        UpdateAAEnabled();
        ApplyToActiveObject();
    });
    connect(ComboBoxFillRound->lineEdit(), &QLineEdit::textEdited, this, [this] { ApplyToActiveObject(); });
    connect(EditLineWidth, &QLineEdit::textEdited, this, [this] {
        // The width must be read from the text first, because GetProps takes it from lineWidth and
        // not from the edit box.
        lineWidth.ReadWidth(ActiveDpi());
        ApplyToActiveObject();
    });

    // FormCreate.
    lineWidth.Attach(EditLineWidth, ComboBoxWidth, nullptr, nullptr);
    lineWidth.SetWidth(SizeUnitPixel, 1, 600);
    m_swatch.Resize(kSwatchSide, kSwatchSide);
    alphaSlider.SetBounds(kAlphaX, kAlphaY, kAlphaWidth, kAlphaHeight);
    alphaSlider.SetRange(0, 255);
    alphaSlider.AddValue(0);
}

int32_t TFormObjectProperty::ActiveDpi() const
{
    const CMangaEngine* document = m_activeDocument ? m_activeDocument() : nullptr;
    // With no page open the resolution is taken as 600, the same figure the constructor and
    // SetProps fall back on.
    return document ? document->GetDPI() : 600;
}

// Depends on m_kind and on the round box, so it has to run after either changes. A disabled box
// keeps its tick, and GetProps still stores that.
void TFormObjectProperty::UpdateAAEnabled()
{
    const bool rectangle = m_kind == TMangaVectorKind::Rect || m_kind == TMangaVectorKind::FRect;
    CheckBoxAA->setEnabled(!rectangle || CheckBoxRound->isChecked());
}

void TFormObjectProperty::SetProps(const CMangaVector& object)
{
    loading = true;
    const TMangaVectorProp& prop = object.prop;
    m_kind = prop.kind;
    // The resolution comes from the page that owns the object, not from the active page the later
    // edits use.
    const int32_t dpi = object.owner ? object.owner->GetDPI() : 600;
    lineWidth.SetSize(SizeUnitPixel, SizeUnitPixel, prop.lineWidth, 0, dpi);
    ComboBoxWidth->setCurrentIndex(0);
    EditName->setText(QString::fromStdString(prop.name));
    alphaSlider.SetValue(0, prop.alpha);
    CheckBoxAA->setChecked(prop.aa);
    fillColour = prop.color;
    const bool width = prop.HasLineWidth();
    for (QWidget* control : { static_cast<QWidget*>(LabelLineWidth), static_cast<QWidget*>(EditLineWidth),
             static_cast<QWidget*>(ComboBoxWidth), static_cast<QWidget*>(UpDownLineWidth) })
        control->setEnabled(width);
    const bool round = prop.IsRectOrPolygon();
    CheckBoxRound->setEnabled(round);
    // Kinds without corners get an unticked, disabled box; GetProps sees it disabled and leaves
    // the object's own round and roundRate untouched.
    CheckBoxRound->setChecked(round && prop.round);
    UpdateAAEnabled();
    for (QWidget* control : { static_cast<QWidget*>(LabelFillRoundRate), static_cast<QWidget*>(ComboBoxFillRound),
             static_cast<QWidget*>(UpDownFillRound), static_cast<QWidget*>(LabelFillRoundRatePercent) })
        control->setEnabled(round);
    // A rate of 0.8 shows as 80. Storing it in m_roundPosition too keeps the previous object's
    // percentage from serving as the fallback.
    m_roundPosition = std::clamp(ClampedTrunc<int32_t>(RoundHalfAway(prop.roundRate * 100.0), 0, 100), 0, 100);
    ComboBoxFillRound->setEditText(QString::number(m_roundPosition));
    loading = false;
}

// A typed 150 counts as 100. While the text is no whole number, as can happen halfway through
// typing, the last good percentage is returned; the member is mutable so that the const GetProps
// can refresh it through this call.
int32_t TFormObjectProperty::RoundPosition() const
{
    // The arrows are bound to the text: a typed or chosen percentage counts.
    if (const std::optional<int32_t> typed = StringToInt(ComboBoxFillRound->currentText().toStdString()))
        m_roundPosition = std::clamp(*typed, 0, 100);
    return m_roundPosition;
}

// The line width goes by the kind of the record passed in, but the rounding goes by the state
// SetProps gave the round box, so SetProps should have run for an object of the same kind.
void TFormObjectProperty::GetProps(TMangaVectorProp& record) const
{
    record.alpha = OpacityOfSlider(alphaSlider.GetValue(0));
    record.aa = CheckBoxAA->isChecked();
    record.color = fillColour;
    // A huge typed width would overflow the int field.
    if (record.HasLineWidth())
        record.lineWidth = ClampedTrunc<int32_t>(RoundHalfAway(lineWidth.width), INT32_MIN, INT32_MAX);
    if (CheckBoxRound->isEnabled()) {
        record.round = CheckBoxRound->isChecked();
        record.roundRate = RoundPosition() * 0.01;
    }
}

void TFormObjectProperty::Redraw()
{
    m_swatch.Fill(fillColour);
    alphaSlider.Paint();
    const QString text = QString::fromStdString(OpacityPercentText(OpacityOfSlider(alphaSlider.GetValue(0))));
    if (LabelAlpha->text() != text)
        LabelAlpha->setText(text);
    update();
}

// Does nothing without a page, an active vector layer or a current object. It does not test
// loading, so code that fills controls must not call it halfway.
void TFormObjectProperty::ApplyToActiveObject()
{
    CMangaEngine* document = m_activeDocument ? m_activeDocument() : nullptr;
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || !layer->IsVector())
        return;
    CMangaVector* object = layer->vectors.objects.Get(layer->vectors.objects.GetCurrentIndex());
    if (!object)
        return;
    GetProps(object->prop);
    if (m_objectChanged)
        m_objectChanged();
}

void TFormObjectProperty::CheckBoxRoundClick()
{
    UpdateAAEnabled();
    ApplyToActiveObject();
}

void TFormObjectProperty::ComboBoxWidthSelect()
{
    lineWidth.WidthUnitChanged(ActiveDpi());
    // The arrows step whole pixels, so they are off in cm and inch. The unit list is itself
    // disabled for kinds without a line width, so this cannot switch the arrows on for those.
    UpDownLineWidth->setEnabled(ComboBoxWidth->currentIndex() == SizeUnitPixel);
}

void TFormObjectProperty::UpDownLineWidthClick(int steps)
{
    if (ComboBoxWidth->currentIndex() != SizeUnitPixel)
        return;
    const std::optional<int32_t> value = StringToInt(EditLineWidth->text().toStdString());
    if (!value)
        return;
    // Only the sign of steps counts, so a page key's ten steps move by one. The sum is made in 64
    // bits because 2147483647 + 1 would overflow an int; it is then capped. Stepping down from 1
    // stays at 1.
    const int64_t stepped = std::max<int64_t>(1, static_cast<int64_t>(*value) + (steps > 0 ? 1 : -1));
    const int32_t width = static_cast<int32_t>(std::min<int64_t>(stepped, INT32_MAX));
    EditLineWidth->setText(QString::number(width));
    if (m_activeDocument && m_activeDocument()) {
        // setText raised no textEdited, so lineWidth still holds the old width and must be set
        // before the object is written.
        lineWidth.SetWidthPixels(width, ActiveDpi());
        ApplyToActiveObject();
    }
}

void TFormObjectProperty::UpDownFillRoundClick(int steps)
{
    // Starts from the typed percentage and does not snap to multiples of 5: 42 goes up to 47, and
    // 98 goes to 103 and is clamped to 100.
    const int32_t position = std::clamp(RoundPosition() + (steps > 0 ? kRoundStep : -kRoundStep), 0, 100);
    ComboBoxFillRound->setEditText(QString::number(position));
    m_roundPosition = position;
    CheckBoxRound->setChecked(true);
    UpdateAAEnabled();
    ApplyToActiveObject();
}

void TFormObjectProperty::PaintBoxMouseDown()
{
    // The colour dialog works on red in the low byte with the top byte clear: 0xFF112233 goes in
    // as 0x00332211. On the way back the alpha is set to opaque; if the dialog returns false,
    // fillColour stays as it was.
    uint32_t colour = SwapRedBlue(fillColour) & 0x00FFFFFFu;
    if (ChooseColorDialog(this, colour))
        fillColour = SwapRedBlue(colour) | 0xFF000000u;
    Redraw();
    ApplyToActiveObject();
}

void TFormObjectProperty::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditName->setFocus();
    EditName->selectAll();
    // SetProps fills the controls but draws nothing, so the swatch and slider are brought up to
    // date here.
    Redraw();
}

void TFormObjectProperty::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_swatch.DrawToDC(painter, kSwatchX, kSwatchY);
    alphaSlider.Canvas().DrawToDC(painter, kAlphaX, kAlphaY);
}

void TFormObjectProperty::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The far edges are excluded, giving x from 72 to 92 and y from 64 to 84. Returning keeps the
    // slider from seeing the press.
    if (p.x() >= kSwatchX && p.y() >= kSwatchY && p.x() < kSwatchX + kSwatchSide && p.y() < kSwatchY + kSwatchSide) {
        PaintBoxMouseDown();
        return;
    }
    alphaSlider.MouseDown(p.x(), p.y());
    Redraw();
}

void TFormObjectProperty::mouseMoveEvent(QMouseEvent* event)
{
    alphaSlider.MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
    Redraw();
}

// Dragging only redraws the slider and the percentage; the object and its page change once, on
// release.
void TFormObjectProperty::mouseReleaseEvent(QMouseEvent*)
{
    alphaSlider.MouseUp();
    Redraw();
    ApplyToActiveObject();
}

} // namespace kiln
