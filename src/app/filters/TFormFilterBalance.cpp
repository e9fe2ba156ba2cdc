/*
 * Turns the positions of three self-drawn sliders and a mode box into a TBalanceParam, which Run
 * wraps as the filter to execute. The sliders are plain members rather than widgets, so the form's
 * mouse handlers pass the pointer to all three bars and then call PaintBars to show the result on
 * Surface. GetParams reads the bars and the box afresh, so no second copy of the settings has to
 * be kept in step. Dragging updates the drawing and the numbers; UpdatePreview is called on
 * release, on reset and on a mode choice.
 */
#include "app/filters/TFormFilterBalance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "app/shell/CommandRoad.h"
#include "commands/ApplyColorFilter.h"
#include "dialogs/MultiTrackBarThumb.h"
#include "platform_qt/CBitmapWindow.h"

namespace kiln {

namespace {

constexpr int32_t kRowY[] = { 12, 40, 68 };
constexpr int32_t kThumbOffset = 2;

} // namespace

TFormFilterBalance::TFormFilterBalance(TMainForm& mainForm)
    : TFormColorFilter(mainForm, "FormFilterBalance", QStringLiteral("色彩平衡"), 376, 172)
{
    // The bars reach x = 64 + 201 = 265 and y = 68 + 21 = 89, so this 272 by 92 surface holds
    // them; a longer bar or a fourth row needs a larger one.
    Surface = AddSurface(272, 92, false);
    LabelCyan = AddLabel("LabelCyan", QStringLiteral("青色"), 12, 16);
    LabelRed = AddLabel("LabelRed", QStringLiteral("红色"), 280, 16);
    LabelMazenda = AddLabel("LabelMazenda", QStringLiteral("洋红"), 12, 44);
    LabelGreen = AddLabel("LabelGreen", QStringLiteral("绿色"), 280, 44);
    LabelYellow = AddLabel("LabelYellow", QStringLiteral("黄色"), 12, 72);
    LabelBlue = AddLabel("LabelBlue", QStringLiteral("蓝色"), 280, 72);
    QLineEdit** edits[] = { &Edit1, &Edit2, &Edit3 };
    const char* editNames[] = { "Edit1", "Edit2", "Edit3" };
    const CImage32 thumb = MultiTrackBarThumb();
    for (int i = 0; i < 3; ++i) {
        QLineEdit* edit = *edits[i] = new QLineEdit(QStringLiteral("0"), this);
        edit->setObjectName(QString::fromLatin1(editNames[i]));
        edit->setGeometry(328, kRowY[i], 37, 21);
        // The boxes are readouts: UpdateValueTexts writes them from the bars and nothing reads
        // them back.
        edit->setReadOnly(true);
        edit->setEnabled(false);
        bars[i].SetBounds(64, kRowY[i], 201, 21);
        bars[i].SetRange(-255.0, 255.0);
        bars[i].AddValue(0.0);
        bars[i].AddThumbImage(thumb, kThumbOffset);
    }
    CheckBox = new QCheckBox(QStringLiteral("多通道处理"), this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    CheckBox->setGeometry(64, 98, 113, 17);
    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    ComboBoxType->setGeometry(188, 96, 77, 21);
    // GetParams passes the item's index on as the mode, so the order here is part of the filter's
    // input: 0 mixes, 1 adds, 2 subtracts.
    for (const char* mode : { "混合", "添加", "减去" })
        ComboBoxType->addItem(QString::fromUtf8(mode));
    AddButtons(72, 124);
    ButtonReset = new QPushButton(QStringLiteral("复位"), this);
    ButtonReset->setObjectName(QStringLiteral("ButtonReset"));
    ButtonReset->setGeometry(296, 124, 75, 25);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setGeometry(0, 153, 376, 19);
    StatusBar->setSizeGripEnabled(false);
    previewWaitCursor = true;
    connect(ButtonReset, &QPushButton::clicked, this, CommandRoad([this] { ButtonResetClick(); }));
    // The user's choice only: ResetControls moves the box without a preview.
    connect(ComboBoxType, &QComboBox::activated, this, [this] { ComboBoxTypeChange(); });
}

// Sets values and texts but draws nothing: ButtonResetClick and FormShow do the painting with
// PaintBars.
void TFormFilterBalance::ResetControls()
{
    ComboBoxType->setCurrentIndex(0);
    for (CMultiTrackBar& bar : bars)
        bar.SetValue(0, 0.0);
    UpdateValueTexts();
}

TBalanceParam TFormFilterBalance::GetParams() const
{
    TBalanceParam p;
    // Splits a signed position into two amounts of 0 or more, cutting off the fraction: 12.7 on
    // the first bar gives red 12, and -40.9 gives cyan 40. The other side, or both at exactly 0,
    // keeps what TBalanceParam starts with.
    const auto split = [](double v, int& positive, int& negative) {
        if (v > 0)
            positive = static_cast<int>(v);
        else if (v < 0)
            negative = static_cast<int>(-v);
    };
    split(bars[0].GetValue(0), p.red, p.cyan);
    split(bars[1].GetValue(0), p.green, p.magenta);
    split(bars[2].GetValue(0), p.blue, p.yellow);
    p.mode = ComboBoxType->currentIndex();
    return p;
}

void TFormFilterBalance::PaintBars()
{
    for (CMultiTrackBar& bar : bars)
        bar.PaintToWindow(*Surface);
}

void TFormFilterBalance::UpdateValueTexts()
{
    QLineEdit* edits[] = { Edit1, Edit2, Edit3 };
    for (int i = 0; i < 3; ++i)
        edits[i]->setText(QString::number(static_cast<int>(bars[static_cast<size_t>(i)].GetValue(0))));
}

void TFormFilterBalance::UpdateLabels()
{
    UpdateValueTexts();
}

void TFormFilterBalance::FormMouseDown(int32_t x, int32_t y)
{
    for (CMultiTrackBar& bar : bars)
        bar.MouseDown(x, y);
    PaintBars();
}

void TFormFilterBalance::FormMouseMove(int32_t x, int32_t y)
{
    // The others are cleared on the first move of a drag, not on the press, so a click alone
    // leaves them as they were.
    if (!CheckBox->isChecked()) {
        // One slider away from 0 at a time: the dragged one.
        for (const CMultiTrackBar& dragged : bars)
            if (dragged.IsDragging())
                for (CMultiTrackBar& other : bars)
                    if (&other != &dragged)
                        other.SetValue(0, 0.0);
    }
    for (CMultiTrackBar& bar : bars)
        bar.MouseMove(x, y);
    PaintBars();
    UpdateValueTexts();
}

// Previews on a release even if no bar was being dragged.
void TFormFilterBalance::FormMouseUp()
{
    for (CMultiTrackBar& bar : bars)
        bar.MouseUp();
    PaintBars();
    UpdatePreview();
}

void TFormFilterBalance::ButtonResetClick()
{
    ResetControls();
    PaintBars();
    UpdatePreview();
}

void TFormFilterBalance::ComboBoxTypeChange()
{
    UpdatePreview();
}

// The scale is ignored because the sliders give colour amounts, not lengths in pixels.
TFilterRun TFormFilterBalance::Run(double) const
{
    return BalanceFilterRun(GetParams());
}

void TFormFilterBalance::Prepare(TMDIChild&)
{
    ResetControls();
}

void TFormFilterBalance::FormShow()
{
    // No preview until a release, a reset or a mode.
    PaintBars();
}

} // namespace kiln
