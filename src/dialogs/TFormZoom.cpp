/*
 * Asks for horizontal and vertical scale factors as percentages and hands them out as plain
 * factors. Execute resets both boxes and runs the dialog modally; afterwards FactorX and FactorY
 * parse whatever text the boxes hold at that moment. While the check box is ticked, each edit
 * handler copies its own box's text to the other.
 */
#include "dialogs/TFormZoom.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/CUnitSizeEdit.h"
#include "dialogs/DialogControls.h"

namespace kiln {

namespace {

std::optional<double> Factor(const QLineEdit* edit)
{
    // The text is parsed on each call, so an unreadable entry comes back as nullopt and not as a
    // factor of 0; "150" gives 1.5.
    const std::optional<double> percent = ParseSizeText(edit->text().toStdString());
    if (!percent)
        return std::nullopt;
    return *percent / 100.0;
}

} // namespace

TFormZoom::TFormZoom(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormZoom"));
    setWindowTitle(QStringLiteral("缩放"));
    setFixedSize(206, 127);
    PlaceCaption(this, "X", 8, 12);
    PlaceCaption(this, "Y", 8, 40);
    EditX = Place<QLineEdit>(this, "EditX", 24, 8, 89, 21);
    EditY = Place<QLineEdit>(this, "EditY", 24, 36, 89, 21);
    EditX->setText(QStringLiteral("100"));
    EditY->setText(QStringLiteral("100"));
    PlaceCaption(this, "%", 118, 12);
    PlaceCaption(this, "%", 118, 40);
    CheckBox = Place<QCheckBox>(this, "CheckBox", 8, 64, 190, 17);
    CheckBox->setText(QStringLiteral("匹配长宽比"));
    CheckBox->setChecked(true);
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 16, 92, 85, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 106, 92, 85, 25);

    // textEdited fires for the user's typing but not for setText. With textChanged, each handler's
    // copy would set off the other handler.
    connect(EditX, &QLineEdit::textEdited, this, [this] { EditXKeyUp(); });
    connect(EditY, &QLineEdit::textEdited, this, [this] { EditYKeyUp(); });
}

bool TFormZoom::Execute(bool fixedPosition)
{
    // setText does not run the edit handlers, so both boxes are set here. The check box is left
    // alone and keeps its state from the last use.
    EditX->setText(QStringLiteral("100"));
    EditY->setText(QStringLiteral("100"));
    setWindowTitle(fixedPosition ? QStringLiteral("缩放 (固定位置)") : QStringLiteral("缩放"));
    return exec() == QDialog::Accepted;
}

std::optional<double> TFormZoom::FactorX() const
{
    return Factor(EditX);
}

std::optional<double> TFormZoom::FactorY() const
{
    return Factor(EditY);
}

void TFormZoom::EditXKeyUp()
{
    // The raw text is copied, even a half-typed number. Ticking the box does not align the two by
    // itself; that waits for the next edit.
    if (CheckBox->isChecked())
        EditY->setText(EditX->text());
}

void TFormZoom::EditYKeyUp()
{
    if (CheckBox->isChecked())
        EditX->setText(EditY->text());
}

void TFormZoom::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditX->setFocus();
    EditX->selectAll();
}

} // namespace kiln
