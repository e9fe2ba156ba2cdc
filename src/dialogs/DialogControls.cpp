#include "dialogs/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "commands/DocCanvasSize.h"
#include "dialogs/CUnitSizeEdit.h"

namespace kiln {

QPushButton* PlaceOkButton(QDialog* dialog, const char* name, int x, int y, int w, int h)
{
    auto* button = Place<QPushButton>(dialog, name, x, y, w, h);
    button->setText(QStringLiteral("OK"));
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

QPushButton* PlaceCancelButton(QDialog* dialog, const char* name, int x, int y, int w, int h)
{
    auto* button = Place<QPushButton>(dialog, name, x, y, w, h);
    button->setText(QStringLiteral("Cancel"));
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

QLabel* PlaceCaption(QWidget* parent, const char* text, int x, int y)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(x, y);
    return label;
}

void SetNumberEditable(QComboBox* box)
{
    box->setEditable(true);
    // Qt reports a typed text that matches an item as that item activated
    // when the edit is done (focus gone, Return): the box's own handler of
    // the edit's end finds the item and emits it. This handler runs before
    // the box's and makes the item current quietly, so the box finds nothing
    // left to do, and activated stays what the dialogs take it for, an item
    // chosen from the list. A list choice is reported as before.
    auto* edit = new QLineEdit(box);
    QObject::connect(edit, &QLineEdit::editingFinished, box, [box, edit] {
        const int index = box->findText(edit->text(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index >= 0 && index != box->currentIndex()) {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(index);
        }
    });
    box->setLineEdit(edit);
    // The list is the dialog's: Return never adds what was typed to it.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
}

QComboBox* PlaceUnitCombo(QWidget* parent, const char* name, int x, int y, bool withPercent)
{
    auto* combo = Place<QComboBox>(parent, name, x, y, 57, 21);
    combo->addItems({ QStringLiteral("pixel"), QStringLiteral("cm"), QStringLiteral("inch") });
    if (withPercent)
        combo->addItem(QStringLiteral("%"));
    return combo;
}

TSizeEditors PlaceSizeEditors(QWidget* parent, int x, int y, int editWidth)
{
    TSizeEditors e {};
    PlaceCaption(parent, "宽度", x, y + 4);
    PlaceCaption(parent, "高度", x, y + 32);
    e.width = Place<QLineEdit>(parent, "EditWidth", x + 40, y, editWidth, 21);
    e.height = Place<QLineEdit>(parent, "EditHeight", x + 40, y + 28, editWidth, 21);
    for (QLineEdit* edit : { e.width, e.height }) {
        edit->setText(QStringLiteral("512"));
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    e.widthUnit = PlaceUnitCombo(parent, "ComboBoxX", x + 47 + editWidth, y, true);
    e.heightUnit = PlaceUnitCombo(parent, "ComboBoxY", x + 47 + editWidth, y + 28, true);
    e.aspect = Place<QCheckBox>(parent, "CheckBoxAspect", x, y + 56, 170, 17);
    e.aspect->setText(QStringLiteral("约束长宽比"));
    return e;
}

bool ExecSizeDialog(QDialog& dialog, CMangaEngine*& document, const CUnitSizeEdit& editors, TSizeRequest& request)
{
    const bool ok = dialog.exec() == QDialog::Accepted;
    document = nullptr;
    if (!ok)
        return false;
    request.newWidth = editors.width;
    request.newHeight = editors.height;
    return true;
}

} // namespace kiln
