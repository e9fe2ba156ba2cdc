#pragma once
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kiln {

class CMangaEngine;
struct CUnitSizeEdit;
struct TSizeRequest;

// A control of a fixed-layout dialog: made under parent, named (tests and
// the tab order find it by its name) and placed at its client position.
template <typename T> T* Place(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(x, y, w, h);
    return control;
}

// A push button captioned "OK" or "Cancel" that closes the dialog with
// that result; OK is the default button.
QPushButton* PlaceOkButton(QDialog* dialog, const char* name, int x, int y, int w, int h);
QPushButton* PlaceCancelButton(QDialog* dialog, const char* name, int x, int y, int w, int h);

// A caption at (x, y) in its own size.
QLabel* PlaceCaption(QWidget* parent, const char* text, int x, int y);

// Makes a list box one the user may type a number into. What is typed
// stays as typed: no completion from the list (3 typed over 8 would become
// 31 of a list holding 31), nothing added to the list. The box's activated
// signal means an item chosen from the list (with the mouse, the arrow keys
// or the wheel) and nothing else: typing a text that matches an item does
// not send it.
void SetNumberEditable(QComboBox* box);

// A size unit box: "pixel", "cm", "inch", and "%" when the dialog sizes
// something that has a size already.
QComboBox* PlaceUnitCombo(QWidget* parent, const char* name, int x, int y, bool withPercent);

// The width and height rows of a size dialog from (x, y): captions "宽度"
// and "高度", edits of editWidth pixels showing "512" (typed in digits, no
// input method), unit boxes with percent, and "约束长宽比" unchecked below.
struct TSizeEditors {
    QLineEdit* width;
    QLineEdit* height;
    QComboBox* widthUnit;
    QComboBox* heightUnit;
    QCheckBox* aspect;
};
TSizeEditors PlaceSizeEditors(QWidget* parent, int x, int y, int editWidth);

// A size dialog run modally on the page it was filled for: its page
// pointer is cleared when it closes, and after OK the request holds the
// editors' pixels. False unless OK.
bool ExecSizeDialog(QDialog& dialog, CMangaEngine*& document, const CUnitSizeEdit& editors, TSizeRequest& request);

} // namespace kiln
