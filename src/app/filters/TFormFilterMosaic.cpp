/*
 * Turns two cell sides and a mask mode into a mosaic run that TFormFilter previews and applies.
 * The two spin boxes drive each other while the check box is on, and Prepare enables the mask mode
 * only for a document with a selection.
 */
#include "app/filters/TFormFilterMosaic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

#include "app/document/TMDIChild.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

QLabel* Label(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, 40, 13);
    return label;
}

QSpinBox* CellSize(QWidget* parent, const char* name, int y)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(56, y, 73, 21);
    box->setRange(2, 255);
    box->setValue(2);
    return box;
}

// A cell side at the preview's scale; single pixels at the least.
int32_t ScaledSide(int position, double scale)
{
    // A side of 10 at scale 0.25 becomes 2.5 and so 2; a side of 2 becomes 0.5, truncates to 0 and
    // is lifted to 1, as a cell cannot have zero width.
    return std::max(ClampedTrunc<int32_t>(position * scale, 0, 255), 1);
}

} // namespace

TFormFilterMosaic::TFormFilterMosaic(TMainForm& mainForm)
    : TFormFilter(mainForm, "FormFilterMosaic", QStringLiteral("马赛克"), 209, 183)
{
    // The settle timer's wait cursor is the preview's only one.
    previewWaitCursor = false;
    LabelWidth = Label(this, "LabelWidth", "宽度", 8, 12);
    UpDownX = CellSize(this, "UpDownX", 8);
    Label3 = Label(this, "Label3", "pixel", 136, 12);
    LabelHeight = Label(this, "LabelHeight", "高度", 8, 40);
    UpDownY = CellSize(this, "UpDownY", 36);
    Label4 = Label(this, "Label4", "pixel", 136, 40);
    CheckBoxSync = new QCheckBox(QStringLiteral("宽高一致"), this);
    CheckBoxSync->setObjectName(QStringLiteral("CheckBoxSync"));
    CheckBoxSync->setGeometry(8, 64, 121, 17);
    CheckBoxSync->setChecked(true);
    LabelMask = Label(this, "LabelMask", "蒙版", 8, 92);
    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    ComboBoxType->setGeometry(56, 88, 145, 21);
    ComboBoxType->addItem(QStringLiteral("形状优先"));
    ComboBoxType->addItem(QStringLiteral("标准处理"));
    // Run passes the index itself to MosaicRun, so the order of the two items is part of the
    // filter's meaning.
    ComboBoxType->setCurrentIndex(1);
    AddPreviewBox(8, 120);
    AddButtons(24, 150);
    // Connected last, when both boxes have their values and the check box exists, since the
    // handlers use all three.
    connect(UpDownX, &QSpinBox::valueChanged, this, [this] { UpDownXClick(); });
    connect(UpDownY, &QSpinBox::valueChanged, this, [this] { UpDownYClick(); });
}

// Setting the other box fires its handler, which sets this one to the value it already holds.
// QSpinBox signals only a real change, so the exchange stops there: 2 to 10 here moves UpDownY to
// 10 and goes no further.
void TFormFilterMosaic::UpDownXClick()
{
    ParameterChanged();
    if (CheckBoxSync->isChecked())
        UpDownY->setValue(UpDownX->value());
}

void TFormFilterMosaic::UpDownYClick()
{
    ParameterChanged();
    if (CheckBoxSync->isChecked())
        UpDownX->setValue(UpDownY->value());
}

// Scales both sides with the preview, so cells cover about the same part of the picture as they
// will at full size.
TFilterRun TFormFilterMosaic::Run(double scale) const
{
    return MosaicRun(
        ScaledSide(UpDownX->value(), scale), ScaledSide(UpDownY->value(), scale), ComboBoxType->currentIndex());
}

void TFormFilterMosaic::Prepare(TMDIChild& window)
{
    const CMangaSelect* selection = window.engine ? window.engine->GetActiveSelection() : nullptr;
    // Without a selected tile there is no outline to treat one way or the other, so the choice is
    // greyed but keeps its value.
    const bool selected = selection && selection->mask.HasAnyTile();
    LabelMask->setEnabled(selected);
    ComboBoxType->setEnabled(selected);
}

void TFormFilterMosaic::FormShow()
{
    UpdatePreview();
}

CFilterSettle::Values TFormFilterMosaic::PreviewValues() const
{
    return { UpDownX->value(), UpDownY->value() };
}

} // namespace kiln
