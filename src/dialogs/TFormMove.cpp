/*
 * Asks for an X and a Y offset and hands them back in pixels. Execute stores the dpi, sets the
 * binding to 0 by 0 pixels and runs the dialog; meanwhile typing and unit choices go to sizeEdit,
 * whose width and height are the result. The handlers take their dpi from resolution, so it must
 * be set before the dialog opens.
 */
#include "dialogs/TFormMove.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/DialogControls.h"

namespace kiln {

TFormMove::TFormMove(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormMove"));
    setWindowTitle(QStringLiteral("移动量"));
    setFixedSize(203, 110);
    PlaceCaption(this, "X", 8, 12);
    PlaceCaption(this, "Y", 8, 40);
    EditX = Place<QLineEdit>(this, "EditX", 24, 8, 105, 21);
    EditY = Place<QLineEdit>(this, "EditY", 24, 36, 105, 21);
    EditX->setText(QStringLiteral("0"));
    EditY->setText(QStringLiteral("0"));
    ComboBoxX = PlaceUnitCombo(this, "ComboBoxX", 136, 8, false);
    ComboBoxY = PlaceUnitCombo(this, "ComboBoxY", 136, 36, false);
    BitBtn1 = PlaceOkButton(this, "BitBtn1", 16, 72, 85, 25);
    BitBtn2 = PlaceCancelButton(this, "BitBtn2", 106, 72, 85, 25);

    // FormCreate.
    sizeEdit.Attach(EditX, ComboBoxX, EditY, ComboBoxY);

    // textEdited comes from typing and not from setText, so a text written by the program is not
    // read back as input.
    connect(EditX, &QLineEdit::textEdited, this, [this] { EditXKeyUp(); });
    connect(EditY, &QLineEdit::textEdited, this, [this] { EditYKeyUp(); });
    connect(ComboBoxX, &QComboBox::activated, this, [this] { sizeEdit.WidthUnitChanged(resolution); });
    connect(ComboBoxY, &QComboBox::activated, this, [this] { sizeEdit.HeightUnitChanged(resolution); });
}

bool TFormMove::Execute(int32_t dpi, double& dx, double& dy)
{
    resolution = dpi;
    sizeEdit.SetSize(SizeUnitPixel, SizeUnitPixel, 0, 0, resolution);
    // On Cancel dx and dy keep the caller's values.
    if (exec() != QDialog::Accepted)
        return false;
    dx = sizeEdit.width;
    dy = sizeEdit.height;
    return true;
}

void TFormMove::EditXKeyUp()
{
    sizeEdit.ReadWidth(resolution);
}

void TFormMove::EditYKeyUp()
{
    sizeEdit.ReadHeight(resolution);
}

void TFormMove::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditX->setFocus();
    EditX->selectAll();
}

} // namespace kiln
