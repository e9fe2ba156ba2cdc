/*
 * Collects the size limits and options for exporting a work as web pictures. Choosing a list entry
 * and releasing a key in a size field both lead to WidthChanged or HeightChanged, and these share
 * SideChanged with the two sides swapped. The other options are plain controls that are read from
 * outside through the public members.
 */
#include "app/works/TFormProjectWeb.h"

#include "dialogs/DialogControls.h"
#include "util/NumberParse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kiln {

namespace {

constexpr int32_t kMaxSide = 5000;

QLabel* PlaceLabel(QWidget* parent, const char* name, const char* text, int x, int y)
{
    QLabel* label = PlaceCaption(parent, text, x, y);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QComboBox* PlaceSideCombo(QWidget* parent, const char* name, int x, int y)
{
    auto* combo = Place<QComboBox>(parent, name, x, y, 73, 21);
    SetNumberEditable(combo);
    // Pressing Enter on a typed size would otherwise add it to the four offered ones.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems({ QStringLiteral("512"), QStringLiteral("800"), QStringLiteral("1000"), QStringLiteral("1500") });
    combo->setEditText(QStringLiteral("512"));
    return combo;
}

QCheckBox* PlaceCheck(QWidget* parent, const char* name, const char* text, int x, int y, bool checked)
{
    auto* box = Place<QCheckBox>(parent, name, x, y, 197, 17);
    box->setText(QString::fromUtf8(text));
    box->setChecked(checked);
    return box;
}

// The side's text held to the largest side; then the other side follows
// it while the two are kept equal.
void SideChanged(QComboBox* side, QComboBox* other, const QCheckBox* aspect)
{
    const std::string text = side->currentText().toStdString();
    // Empty text, or text that is no integer, has no value and is left as typed, so the user can
    // clear the field and start again.
    const std::optional<int32_t> value = text.empty() ? std::nullopt : StringToInt(text);
    if (value && *value > kMaxSide)
        side->setEditText(QString::number(kMaxSide));
    // Comes after the limit and rereads the field, so the other side gets the corrected text:
    // "6000" in the width first becomes "5000", then the height becomes "5000" too. setEditText
    // emits no activated signal and releases no key, so the copy does not call back for the other
    // side.
    if (aspect->isChecked())
        other->setEditText(side->currentText());
}

} // namespace

TFormProjectWeb::TFormProjectWeb(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormProjectWeb"));
    setWindowTitle(QString::fromUtf8("导出WEB所用作品"));
    setFixedSize(213, 250);

    LabelWidth = PlaceLabel(this, "LabelWidth", "宽度", 8, 12);
    ComboBoxWidth = PlaceSideCombo(this, "ComboBoxWidth", 48, 8);
    LabelWidth2 = PlaceLabel(this, "LabelWidth2", "pixel 以内", 128, 12);
    LabelHeight = PlaceLabel(this, "LabelHeight", "高度", 8, 38);
    ComboBoxHeight = PlaceSideCombo(this, "ComboBoxHeight", 48, 34);
    LabelHeight2 = PlaceLabel(this, "LabelHeight2", "pixel 以内", 128, 38);
    CheckBoxAspect = PlaceCheck(this, "CheckBoxAspect", "宽高一致", 8, 62, true);
    LabelDepth = PlaceLabel(this, "LabelDepth", "色位深度", 8, 90);
    ComboBoxBpp = Place<QComboBox>(this, "ComboBoxBpp", 72, 86, 121, 21);
    ComboBoxBpp->addItems({ QString::fromUtf8("32bpp (彩色)"), QString::fromUtf8("8bpp (灰度)") });
    // Adding items to an empty combo box selects the first one; this clears it, so the colour
    // depth starts without a choice and currentIndex() is -1 until one is made.
    ComboBoxBpp->setCurrentIndex(-1);
    CheckBoxCut = PlaceCheck(this, "CheckBoxCut", "输出外框内的图像", 8, 118, true);
    CheckBoxNombre = PlaceCheck(this, "CheckBoxNombre", "删除页码", 8, 142, false);
    CheckBoxIgnoreHalftone = PlaceCheck(this, "CheckBoxIgnoreHalftone", "忽略半调网屏信息", 8, 166, true);
    CheckBoxIgnoreLayercolor = PlaceCheck(this, "CheckBoxIgnoreLayercolor", "强制使用黑白图层颜色", 8, 190, true);
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 40, 218, 80, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 126, 218, 80, 25);

    // activated reports the user's picks from the list and not changes made by code. Typing is
    // caught separately by the event filter on the two line edits.
    connect(ComboBoxWidth, &QComboBox::activated, this, &TFormProjectWeb::WidthChanged);
    connect(ComboBoxHeight, &QComboBox::activated, this, &TFormProjectWeb::HeightChanged);
    ComboBoxWidth->lineEdit()->installEventFilter(this);
    ComboBoxHeight->lineEdit()->installEventFilter(this);
}

bool TFormProjectWeb::eventFilter(QObject* watched, QEvent* event)
{
    // On release the line edit already holds the text with the new key in it; on press it would
    // still hold the old one.
    if (event->type() == QEvent::KeyRelease) {
        if (watched == ComboBoxWidth->lineEdit())
            WidthChanged();
        else if (watched == ComboBoxHeight->lineEdit())
            HeightChanged();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormProjectWeb::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ComboBoxWidth->setFocus();
    // The whole width is selected, so typing replaces it at once.
    ComboBoxWidth->lineEdit()->selectAll();
}

void TFormProjectWeb::WidthChanged()
{
    SideChanged(ComboBoxWidth, ComboBoxHeight, CheckBoxAspect);
}

void TFormProjectWeb::HeightChanged()
{
    SideChanged(ComboBoxHeight, ComboBoxWidth, CheckBoxAspect);
}

} // namespace kiln
