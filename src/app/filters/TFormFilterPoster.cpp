/*
 * Offers a level count in a spin box and turns it into the posterize filter's run, with previews
 * handled by the colour filter base class.
 */
#include "app/filters/TFormFilterPoster.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "commands/ApplyColorFilter.h"

namespace kiln {

TFormFilterPoster::TFormFilterPoster(TMainForm& mainForm)
    : TFormColorFilter(mainForm, "FormFilterPoster", QStringLiteral("色调分离"), 235, 82)
{
    LabelStep = AddLabel("LabelStep", QStringLiteral("色阶"), 12, 16);
    UpDownStep = new QSpinBox(this);
    UpDownStep->setObjectName(QStringLiteral("UpDownStep"));
    UpDownStep->setGeometry(52, 12, 61, 21);
    UpDownStep->setRange(2, 256);
    UpDownStep->setValue(2);
    // The box takes only digits, so text composition by an input method is switched off.
    UpDownStep->setAttribute(Qt::WA_InputMethodEnabled, false);
    CheckBoxPreview = new QCheckBox(QStringLiteral("预览(&P)"), this);
    CheckBoxPreview->setObjectName(QStringLiteral("CheckBoxPreview"));
    CheckBoxPreview->setGeometry(128, 16, 97, 17);
    CheckBoxPreview->setChecked(true);
    AddButtons(24, 49);
    // Connected after setValue, so the starting count does not call ControlChanged during
    // construction.
    connect(UpDownStep, &QSpinBox::valueChanged, this, [this] { ControlChanged(); });
}

TFilterRun TFormFilterPoster::Run(double) const
{
    // The spin box's range keeps the count within 2 to 256, so no check is needed here.
    return PosterizeFilterRun(UpDownStep->value());
}

void TFormFilterPoster::showEvent(QShowEvent* event)
{
    TFormColorFilter::showEvent(event);
    // The count is where typing starts, its text selected.
    UpDownStep->setFocus();
    UpDownStep->selectAll();
}

} // namespace kiln
