/*
 * Asks for the depth and two flags of a flattened picture and passes them through a request that
 * is both input and output. Execute sets the controls from the request, runs the dialog modally
 * and writes the choices back after OK. The constructor fixes the order of the depth items, which
 * Execute relies on when it turns an index into a depth.
 */
#include "dialogs/TFormRasterizeOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "dialogs/DialogControls.h"

namespace kiln {

TFormRasterizeOption::TFormRasterizeOption(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormRasterizeOption"));
    setWindowTitle(QStringLiteral("栅格化选项"));
    setFixedSize(222, 140);
    LabelDepth = Place<QLabel>(this, "LabelDepth", 8, 12, 36, 13);
    LabelDepth->setText(QStringLiteral("色深"));
    ComboBoxBpp = Place<QComboBox>(this, "ComboBoxBpp", 72, 8, 141, 21);
    // The order matters: Execute takes index 0 as 32 and index 1 as 8.
    ComboBoxBpp->addItem(QStringLiteral("32bpp (彩色)"));
    ComboBoxBpp->addItem(QStringLiteral("8bpp (灰度)"));
    ComboBoxBpp->setCurrentIndex(0);
    CheckBoxColor = Place<QCheckBox>(this, "CheckBoxColor", 8, 36, 205, 17);
    CheckBoxColor->setText(QStringLiteral("强制使用黑白图层颜色"));
    CheckBoxHalftone = Place<QCheckBox>(this, "CheckBoxHalftone", 8, 60, 205, 17);
    CheckBoxHalftone->setText(QStringLiteral("忽略半调网屏信息"));
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 16, 88, 93, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 114, 88, 93, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 121, 222, 19);
    StatusBar->setSizeGripEnabled(false);
}

bool TFormRasterizeOption::Execute(TRasterizeRequest& request)
{
    // A depth other than 8 selects the 32bpp item.
    ComboBoxBpp->setCurrentIndex(request.depth == 8 ? 1 : 0);
    ComboBoxBpp->setEnabled(request.depthEnabled);
    // Just the enabled state comes from the request; the mark itself is left from the last use.
    CheckBoxColor->setEnabled(request.colourEnabled);
    CheckBoxHalftone->setEnabled(request.halftoneEnabled);
    // On cancel the request is left exactly as it came.
    if (exec() != QDialog::Accepted)
        return false;
    request.depth = ComboBoxBpp->currentIndex() == 1 ? 8 : 32;
    request.forceMonoColours = CheckBoxColor->isChecked();
    request.ignoreHalftone = CheckBoxHalftone->isChecked();
    return true;
}

void TFormRasterizeOption::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

} // namespace kiln
