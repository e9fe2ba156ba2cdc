/*
 * Builds a fixed-size dialog that asks for a distance in pixels and shows it in millimetres. The
 * base constructor places the shared controls from the measures its two subclasses pass in, and
 * each change of the spin box's value runs UpdateMmLabel. That method reads documentDpi, so
 * setting documentDpi alone leaves the label as it was until the value changes or UpdateMmLabel is
 * called.
 */
#include "dialogs/TFormSelectWidth.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

#include "dialogs/DialogControls.h"
#include "util/SmallMath.h"

namespace kiln {

TFormSelectWidth::TFormSelectWidth(
    QWidget* parent, const char* name, const char* caption, int width, int height, int rowTop, int buttonsTop)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(caption));
    setFixedSize(width, height);
    UpDownPixel = Place<QSpinBox>(this, "UpDownPixel", 16, rowTop, 57, 21);
    UpDownPixel->setRange(1, 100);
    UpDownPixel->setValue(1);
    Edit = UpDownPixel->findChild<QLineEdit*>();
    Edit->setObjectName(QStringLiteral("Edit"));
    // Digits only: no input method between the keys and the edit.
    Edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    Label1 = PlaceCaption(this, "pixel", 80, rowTop + 4);
    Label1->setObjectName(QStringLiteral("Label1"));
    // This placeholder stays until UpdateMmLabel first runs with a resolution set; the setValue
    // above comes before the connect and does not reach it.
    LabelMm = PlaceCaption(this, "( xx mm )", 112, rowTop + 4);
    LabelMm->setObjectName(QStringLiteral("LabelMm"));
    // Two buttons of 89 with a gap of 6, centred: a width of 192 puts them at 4 and 99.
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", width / 2 - 92, buttonsTop, 89, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", width / 2 + 3, buttonsTop, 89, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, height - 11, width, 11);
    StatusBar->setSizeGripEnabled(false);
    // Typing and the arrows both change the position.
    connect(UpDownPixel, &QSpinBox::valueChanged, this, [this] { UpdateMmLabel(); });
}

void TFormSelectWidth::UpdateMmLabel()
{
    if (!documentDpi)
        return;
    // PixelToCm gives centimetres, hence the 10: 30 pixels at 300 dpi are 0.254 cm, shown as 2.54
    // mm.
    const double mm = PixelToCm(UpDownPixel->value(), *documentDpi) * 10;
    LabelMm->setText(QStringLiteral("( ") + QString::number(mm, 'f', 2) + QStringLiteral(" mm )"));
    // The label sits at a fixed place, so it must be resized here or a longer number would be cut
    // off.
    LabelMm->adjustSize();
}

void TFormSelectWidth::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit->setFocus();
    Edit->selectAll();
}

TFormSelectExtend::TFormSelectExtend(QWidget* parent)
    : TFormSelectWidth(parent, "FormSelectExtend", "选区的", 199, 94, 16, 52)
{
}

TFormSelectBorder::TFormSelectBorder(QWidget* parent)
    : TFormSelectWidth(parent, "FormSelectBorder", "选区边缘的", 192, 120, 44, 78)
{
    ComboBox = Place<QComboBox>(this, "ComboBox", 16, 12, 161, 21);
    ComboBox->addItems({ QStringLiteral("内侧"), QStringLiteral("外侧"), QStringLiteral("边缘线上") });
    ComboBox->setCurrentIndex(0);
}

} // namespace kiln
