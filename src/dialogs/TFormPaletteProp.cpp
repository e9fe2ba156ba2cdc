/*
 * Builds a small fixed-size form for one palette entry, with a name box above a row of three
 * channel boxes, placed by absolute coordinates. The constructor creates and wires the controls,
 * and showEvent prepares the name box whenever the form appears. OK and Cancel just end the dialog
 * with accept or reject; the typed texts stay in the public edits for the caller to read.
 */
#include "dialogs/TFormPaletteProp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/DialogControls.h"

namespace kiln {

TFormPaletteProp::TFormPaletteProp(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormPaletteProp"));
    setWindowTitle(QStringLiteral("色板信息"));
    setFixedSize(226, 101);
    LabelName = Place<QLabel>(this, "LabelName", 8, 12, 36, 14);
    LabelName->setText(QStringLiteral("名称"));
    EditName = Place<QLineEdit>(this, "EditName", 48, 8, 169, 21);
    const char* channels[] = { "R", "G", "B" };
    // Addresses of the member pointers, so the loop assigns the members themselves. The five
    // arrays share one index and must keep the same order.
    QLabel** labels[] = { &Label1, &Label2, &Label3 };
    QLineEdit** edits[] = { &EditR, &EditG, &EditB };
    const char* labelNames[] = { "Label1", "Label2", "Label3" };
    const char* editNames[] = { "EditR", "EditG", "EditB" };
    // Each channel takes a 72 pixel column: for i = 1 the label stands at x = 80 and the edit runs
    // from 94 to 142, ten short of the next label at 152.
    for (int i = 0; i < 3; ++i) {
        *labels[i] = Place<QLabel>(this, labelNames[i], 8 + 72 * i, 42, 12, 14);
        (*labels[i])->setText(QString::fromLatin1(channels[i]));
        *edits[i] = Place<QLineEdit>(this, editNames[i], 22 + 72 * i, 38, 48, 21);
        (*edits[i])->setText(QStringLiteral("255"));
    }
    BitBtnOk = Place<QPushButton>(this, "BitBtnOk", 62, 68, 75, 25);
    BitBtnOk->setText(QStringLiteral("OK"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = Place<QPushButton>(this, "BitBtnCancel", 142, 68, 75, 25);
    BitBtnCancel->setText(QStringLiteral("Cancel"));
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPaletteProp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditName->setFocus();
    EditName->selectAll();
}

} // namespace kiln
