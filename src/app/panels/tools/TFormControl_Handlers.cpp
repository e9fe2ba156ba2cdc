/*
 * Connects the option widgets to their handlers and carries what the user enters into the tool
 * state. The fill opacity is the busiest path: a bar, an up-down and its edit show one percentage,
 * and whichever is used updates the others and control.fillAlpha. Signals are blocked around
 * values set in code, so that one action runs its handler once. ConnectHandlers uses the widgets
 * directly and so has to run after BuildPanels.
 */
#include "app/panels/tools/TFormControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/brushes/TFormTextureProperty.h"
#include "app/shell/CommandRoad.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

// The percentage as an opacity: 100 gives 255, 50 gives 128, 1 gives 3.
int32_t OpacityOfPercent(double percent)
{
    return static_cast<int32_t>(RoundHalfAway(percent * 255 * 0.01));
}

// A rate list and its up-down show one number: each follows the other.
void BindRate(QComboBox* combo, QSpinBox* upDown)
{
    QObject::connect(upDown, &QSpinBox::valueChanged, combo, [combo](int v) {
        if (combo->currentText() != QString::number(v))
            combo->setEditText(QString::number(v));
    });
    QObject::connect(combo, &QComboBox::editTextChanged, upDown, [upDown](const QString& text) {
        bool number = false;
        const int v = text.toInt(&number);
        if (number) {
            // Blocked so that a value held to the range is not written back over the text while it
            // is still being typed. Text that is no number leaves the up-down as it was.
            const QSignalBlocker block(upDown);
            upDown->setValue(v);
        }
    });
}

} // namespace

void TFormControl::ConnectHandlers()
{
    connect(ComboBoxFillWidth, &QComboBox::activated, this, &TFormControl::ComboBoxFillWidthSelect);
    EditFillWidth->installEventFilter(this);
    connect(UpDownFillWidth, &QSpinBox::valueChanged, this, [this](int v) {
        if (v == 0)
            return;
        {
            // Back to 0 without a second signal. If it stayed at 1, the next press upwards would
            // already be at the top of the range and send nothing.
            const QSignalBlocker block(UpDownFillWidth);
            UpDownFillWidth->setValue(0);
        }
        UpDownFillWidthClick(v > 0);
    });
    PaintBoxFillAlpha->installEventFilter(this);
    // Typing is read on each key's release, wherever the spin box lets its
    // edit see the key; the value signal is left to the arrows.
    EditFillAlpha->installEventFilter(this);
    UpDownFillAlpha->installEventFilter(this);
    // With tracking off, the value signal waits until typing is finished, so EditFillAlphaKeyUp is
    // what follows the single keys.
    UpDownFillAlpha->setKeyboardTracking(false);
    connect(UpDownFillAlpha, &QSpinBox::valueChanged, this, &TFormControl::UpDownFillAlphaClick);
    BindRate(ComboBoxFillRound, UpDownFillRound);
    BindRate(ComboBoxSelectRound, UpDownSelectRound);
    UpDownFillRound->installEventFilter(this);
    UpDownSelectRound->installEventFilter(this);
    // clicked comes from the user alone, unlike toggled, so the setChecked in RoundChosen does not
    // run the update a second time.
    connect(CheckBoxFillRound, &QCheckBox::clicked, this, CommandRoad(this, &TFormControl::UpdateToolPanel));
    connect(CheckBoxSelectRound, &QCheckBox::clicked, this, CommandRoad(this, &TFormControl::UpdateToolPanel));
    connect(ComboBoxFillRound, &QComboBox::activated, this, [this] { RoundChosen(CheckBoxFillRound); });
    connect(ComboBoxSelectRound, &QComboBox::activated, this, [this] { RoundChosen(CheckBoxSelectRound); });
    connect(ComboBoxWandType, &QComboBox::activated, this, &TFormControl::UpdateToolPanel);
    const std::pair<QRadioButton*, int> radios[]
        = { { RadioButtonVertex, 0 }, { RadioButtonAdd, 1 }, { RadioButtonDelete, 2 }, { RadioButtonPick, 3 } };
    for (const auto& entry : radios) {
        const int subMode = entry.second;
        connect(entry.first, &QRadioButton::clicked, this, CommandRoad([this, subMode] { PathRadioClick(subMode); }));
    }
    connect(ComboBoxStampMode, &QComboBox::activated, this, &TFormControl::ComboBoxStampModeSelect);
    PaintBoxStamp->installEventFilter(this);
    connect(TrackBarBrushRedraw, &QSlider::valueChanged, this, &TFormControl::UpdateRedrawLabel);
    // activated is sent for a choice by the user; an index set in code does not redraw the
    // picture.
    for (QComboBox* combo : { ComboBoxGradType, ComboBoxGradWrap, ComboBoxGradFill })
        connect(combo, &QComboBox::activated, this, &TFormControl::DrawPreviews);
}

void TFormControl::ComboBoxFillWidthSelect()
{
    fillWidthEdit.WidthUnitChanged(ActiveDpi());
    // Steps of one make sense for whole pixels, not for cm or inch.
    UpDownFillWidth->setEnabled(ComboBoxFillWidth->currentIndex() == 0);
}

void TFormControl::EditFillWidthKeyUp()
{
    ReadFillWidth();
}

void TFormControl::UpDownFillWidthClick(bool up)
{
    if (ComboBoxFillWidth->currentIndex() != 0)
        return;
    bool number = false;
    const int value = EditFillWidth->text().toInt(&number);
    if (!number)
        return;
    const int next = up ? value + 1 : value - 1;
    // The width stops at 1: stepping down from 1 gives 0, which is written as 1 again.
    EditFillWidth->setText(QString::number(next <= 0 ? 1 : next));
    // Text set in code brings no key release, so the new width is read here by hand.
    ReadFillWidth();
}

void TFormControl::PaintBoxFillAlphaMouseDown(int32_t x, int32_t y)
{
    fillAlphaBar.MouseDown(x, y);
    PaintFillAlpha();
}

void TFormControl::PaintBoxFillAlphaMouseMove(int32_t x, int32_t y)
{
    fillAlphaBar.MouseMove(x, y);
    if (fillAlphaBar.IsDragging())
        PaintFillAlpha();
}

// During the drag just the bar is repainted; the up-down and the tool state receive the value
// here, when the button is let go.
void TFormControl::PaintBoxFillAlphaMouseUp()
{
    fillAlphaBar.MouseUp();
    PaintFillAlpha();
    const double v = fillAlphaBar.GetValue(0);
    {
        const QSignalBlocker block(UpDownFillAlpha);
        // The up-down takes whole percents while the opacity uses the bar's value as it is: 50.6
        // would show as 50 and give 129, where a plain 50 gives 128.
        UpDownFillAlpha->setValue(static_cast<int>(v));
    }
    control.fillAlpha = OpacityOfPercent(v);
}

// Typing 150 sets the up-down to 100; as the two differ, the edit is rewritten to 100 before the
// bar and the opacity follow. An empty edit changes nothing, so the old number can be deleted
// first.
void TFormControl::EditFillAlphaKeyUp()
{
    bool number = false;
    const int typed = EditFillAlpha->text().toInt(&number);
    if (!number)
        return;
    {
        const QSignalBlocker block(UpDownFillAlpha);
        UpDownFillAlpha->setValue(typed);
    }
    // The up-down shows its own clamped value once the edit lets go.
    if (typed != UpDownFillAlpha->value())
        EditFillAlpha->setText(QString::number(UpDownFillAlpha->value()));
    UpDownFillAlphaClick();
}

// Both the arrows and the typed keys end here, after the up-down has its final value.
void TFormControl::UpDownFillAlphaClick()
{
    const int p = UpDownFillAlpha->value();
    fillAlphaBar.SetValue(0, p);
    control.fillAlpha = OpacityOfPercent(p);
    PaintFillAlpha();
}

// Picking a rate implies round corners, so the box is ticked too. That sends no clicked signal,
// hence the direct update.
void TFormControl::RoundChosen(QCheckBox* round)
{
    round->setChecked(true);
    UpdateToolPanel();
}

void TFormControl::PathRadioClick(int subMode)
{
    main.services.toolMode.SetSubMode(static_cast<uint8_t>(subMode));
    RefreshDocumentStatus();
}

// Choosing the pattern stamp also brings up the brush window if it is hidden; without that window,
// the pictures are redrawn and nothing else happens.
void TFormControl::ComboBoxStampModeSelect()
{
    DrawPreviews();
    if (ComboBoxStampMode->currentIndex() != 1)
        return;
    // A pattern is picked in the brush window: it comes up for the choice.
    if (auto* brush = qobject_cast<TFormBrush*>(main.FindForm("FormBrush")); brush && brush->isHidden()) {
        brush->visibleFlag = true;
        brush->show();
    }
}

void TFormControl::PaintBoxStampClick()
{
    // A pattern stamp without a pattern offers to add one.
    if (!main.services.toolMode.IsStamp() || control.stampMode != 1)
        return;
    // A pattern that is already prepared needs no file, so the click then does nothing.
    const TFormTextureProperty* dialog = PreparedStampPattern();
    if (dialog && dialog->prepared)
        return;
    if (auto* brush = qobject_cast<TFormBrush*>(main.FindForm("FormBrush")))
        brush->AddPatternFromFile();
}

} // namespace kiln
