/*
 * Builds the dialog at fixed pixel places and binds its text and unit boxes in pairs to two
 * CUnitSizeEdit objects, one for the position and one for the size. User input runs through Qt
 * signals into those bindings, which hold the values a caller reads afterwards. The conversions
 * share the resolution field, which SetDpi replaces. The placing mode is not stored separately: it
 * is the combo box's current index, and it decides whether the position boxes are enabled.
 */
#include "app/panels/objects/TFormObjectAdd.h"

#include "dialogs/DialogControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace kiln {

TFormObjectAdd::TFormObjectAdd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormObjectAdd"));
    setWindowTitle(QString::fromUtf8("添加物体"));
    setFixedSize(257, 240);
    PageControl = Place<QTabWidget>(this, "PageControl", 8, 8, 241, 185);
    TabSheet = new QWidget;
    TabSheet->setObjectName(QStringLiteral("TabSheet"));
    PageControl->addTab(TabSheet, QString::fromUtf8("矩形"));

    LabelPos = PlaceCaption(TabSheet, "位置", 8, 8);
    LabelPos->setObjectName(QStringLiteral("LabelPos"));
    ComboBoxPos = Place<QComboBox>(TabSheet, "ComboBoxPos", 48, 4, 121, 21);
    // The order must match TPositionMode, since PositionMode casts the item index straight to it.
    ComboBoxPos->addItems(
        { QString::fromUtf8("指定位置"), QString::fromUtf8("视图中心"), QString::fromUtf8("画布中心") });
    PlaceCaption(TabSheet, "X", 16, 34)->setObjectName(QStringLiteral("LabelX"));
    PlaceCaption(TabSheet, "Y", 16, 60)->setObjectName(QStringLiteral("LabelY"));
    EditX = Place<QLineEdit>(TabSheet, "EditX", 48, 30, 105, 21);
    EditY = Place<QLineEdit>(TabSheet, "EditY", 48, 56, 105, 21);
    ComboBoxX = PlaceUnitCombo(TabSheet, "ComboBoxX", 160, 30, false);
    ComboBoxY = PlaceUnitCombo(TabSheet, "ComboBoxY", 160, 56, false);

    PlaceCaption(TabSheet, "尺寸", 8, 84)->setObjectName(QStringLiteral("Label1"));
    PlaceCaption(TabSheet, "宽度", 16, 104)->setObjectName(QStringLiteral("LabelW"));
    PlaceCaption(TabSheet, "高度", 16, 128)->setObjectName(QStringLiteral("LabelH"));
    EditW = Place<QLineEdit>(TabSheet, "EditW", 48, 100, 105, 21);
    EditH = Place<QLineEdit>(TabSheet, "EditH", 48, 124, 105, 21);
    ComboBoxW = PlaceUnitCombo(TabSheet, "ComboBoxW", 160, 100, false);
    ComboBoxH = PlaceUnitCombo(TabSheet, "ComboBoxH", 160, 124, false);

    BitBtn1 = PlaceOkButton(this, "BitBtn1", 72, 204, 85, 25);
    BitBtn2 = PlaceCancelButton(this, "BitBtn2", 164, 204, 85, 25);

    // FormCreate.
    positionEdit.Attach(EditX, ComboBoxX, EditY, ComboBoxY);
    sizeEdit.Attach(EditW, ComboBoxW, EditH, ComboBoxH);
    // Position 0, 0 and, below, a size of 100 by 100 pixels are the values until the first input.
    positionEdit.SetSize(SizeUnitPixel, SizeUnitPixel, 0, 0, resolution);
    sizeEdit.SetSize(SizeUnitPixel, SizeUnitPixel, 100, 100, resolution);
    ComboBoxPos->setCurrentIndex(PositionViewCentre);
    // setCurrentIndex from code does not emit activated, so the boxes are brought in line by hand;
    // the view centre mode leaves them disabled.
    UpdatePositionControls();

    // A text that is no number leaves the side's last value.
    connect(EditX, &QLineEdit::textEdited, this, [this] { positionEdit.ReadWidth(resolution); });
    // textEdited fires for user edits but not for setText, so a text rewritten from code does not
    // come back as input. The lambdas read resolution when they run and so follow a later SetDpi.
    connect(EditY, &QLineEdit::textEdited, this, [this] { positionEdit.ReadHeight(resolution); });
    connect(EditW, &QLineEdit::textEdited, this, [this] { sizeEdit.ReadWidth(resolution); });
    connect(EditH, &QLineEdit::textEdited, this, [this] { sizeEdit.ReadHeight(resolution); });
    connect(ComboBoxX, &QComboBox::activated, this, [this] { positionEdit.WidthUnitChanged(resolution); });
    connect(ComboBoxY, &QComboBox::activated, this, [this] { positionEdit.HeightUnitChanged(resolution); });
    connect(ComboBoxW, &QComboBox::activated, this, [this] { sizeEdit.WidthUnitChanged(resolution); });
    connect(ComboBoxH, &QComboBox::activated, this, [this] { sizeEdit.HeightUnitChanged(resolution); });
    connect(ComboBoxPos, &QComboBox::activated, this, &TFormObjectAdd::UpdatePositionControls);
}

void TFormObjectAdd::SetDpi(int32_t dpi)
{
    positionEdit.Refresh(dpi);
    sizeEdit.Refresh(dpi);
    // Needed besides the two Refresh calls, or the next typed value would be converted at the old
    // dpi.
    resolution = dpi;
}

void TFormObjectAdd::SetPageCaption(const QString& caption)
{
    PageControl->setTabText(0, caption);
}

TFormObjectAdd::TPositionMode TFormObjectAdd::PositionMode() const
{
    // Relies on the combo box having a current item; an index of -1 would match no mode.
    return static_cast<TPositionMode>(ComboBoxPos->currentIndex());
}

void TFormObjectAdd::UpdatePositionControls()
{
    const bool given = PositionMode() == PositionGiven;
    for (QWidget* control : { static_cast<QWidget*>(EditX), static_cast<QWidget*>(EditY),
             static_cast<QWidget*>(ComboBoxX), static_cast<QWidget*>(ComboBoxY) })
        control->setEnabled(given);
}

void TFormObjectAdd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // In the two centred modes X is disabled and cannot take the focus, so Qt's own choice stands.
    if (EditX->isEnabled()) {
        EditX->setFocus();
        EditX->selectAll();
    }
}

} // namespace kiln
