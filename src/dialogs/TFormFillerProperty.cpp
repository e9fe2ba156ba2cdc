/*
 * Edits the shape, repeat and fill of a gradient and shows a small sample of the choice.
 * LoadGradient sets the boxes from a gradient and StoreGradient writes them back; in between, each
 * choice by the user redraws the sample. The sample is made in two steps: UpdatePreview draws it
 * into the preview image, and PaintPreview only copies that image to the window. The caller's
 * gradient is not touched until StoreGradient.
 */
#include "dialogs/TFormFillerProperty.h"

#include "dialogs/DialogControls.h"
#include "image/TFillerGradient.h"
#include "platform_qt/CBitmapWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

namespace kiln {

namespace {

constexpr int kClientWidth = 222;
constexpr int kClientHeight = 169;
// The sample's frame: black at half opacity.
constexpr uint32_t kOutline = 0xFF000000u;
constexpr uint8_t kOutlineOpacity = 128;

// Makes a drop-down list whose item order is part of the data: the index of an item is the very
// number stored in the gradient, so items may be added at the end but not reordered.
QComboBox* PlaceList(QWidget* parent, const char* name, int x, int y, std::initializer_list<const char*> items)
{
    auto* box = Place<QComboBox>(parent, name, x, y, 97, 21);
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    // Something is chosen before the first gradient is loaded, so that the
    // sample and a store never meet an empty box.
    box->setCurrentIndex(0);
    return box;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const char* text, int x, int y)
{
    QLabel* label = PlaceCaption(parent, text, x, y);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TFormFillerProperty::TFormFillerProperty(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormFillerProperty"));
    setWindowTitle(QString::fromUtf8("填充设置"));
    setFixedSize(kClientWidth, kClientHeight);
    PageControl = Place<QTabWidget>(this, "PageControl", 4, 4, 214, 105);
    TabSheetGrad = new QWidget(PageControl);
    TabSheetGrad->setObjectName(QStringLiteral("TabSheetGrad"));
    PageControl->addTab(TabSheetGrad, QString::fromUtf8("渐变"));
    LabelGradType = PlaceLabel(TabSheetGrad, "LabelGradType", "形状", 8, 8);
    ComboBoxGradType = PlaceList(TabSheetGrad, "ComboBoxGradType", 48, 4, { "线性", "径向", "径向2" });
    LabelGradWrap = PlaceLabel(TabSheetGrad, "LabelGradWrap", "重复", 8, 32);
    ComboBoxGradWrap = PlaceList(TabSheetGrad, "ComboBoxGradWrap", 48, 28, { "固定", "折返", "对称" });
    LabelGradFill = PlaceLabel(TabSheetGrad, "LabelGradFill", "填充", 8, 56);
    ComboBoxGradFill = PlaceList(TabSheetGrad, "ComboBoxGradFill", 48, 52, { "前景～背景色", "前景色" });
    PaintBoxGrad = Place<CBitmapWindow>(TabSheetGrad, "PaintBoxGrad", 152, 4, kPreviewSide, kPreviewSide);
    BitBtn1 = PlaceOkButton(this, "BitBtn1", 40, 116, 83, 25);
    BitBtn2 = PlaceCancelButton(this, "BitBtn2", 128, 116, 83, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, kClientHeight - 19, kClientWidth, 19);
    StatusBar->setSizeGripEnabled(false);

    // The image gets its size before the first UpdatePreview below draws into it.
    preview.Resize(kPreviewSide, kPreviewSide);
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // LoadGradient does not redraw the sample.
    for (QComboBox* box : { ComboBoxGradType, ComboBoxGradWrap, ComboBoxGradFill })
        connect(box, &QComboBox::activated, this, [this] {
            UpdatePreview();
            PaintPreview();
        });
    UpdatePreview();
    PaintPreview();
}

TFormFillerProperty::~TFormFillerProperty() = default;

// Changes the boxes only. For the sample to show the loaded gradient, UpdatePreview has to be
// called afterwards, since showing the dialog just paints the image as it is.
void TFormFillerProperty::LoadGradient(const TFillerGradient& gradient)
{
    // An index the boxes do not offer (a damaged file) shows no item rather
    // than a wrong one.
    ComboBoxGradType->setCurrentIndex(gradient.grad < ComboBoxGradType->count() ? gradient.grad : -1);
    // With two items, a fill of 5 gives -1 and an empty box, and StoreGradient then leaves the 5
    // in place unless the user picks an item.
    ComboBoxGradFill->setCurrentIndex(gradient.fill < ComboBoxGradFill->count() ? gradient.fill : -1);
    ComboBoxGradWrap->setCurrentIndex(gradient.wrap < ComboBoxGradWrap->count() ? gradient.wrap : -1);
    PageControl->setCurrentIndex(0);
}

void TFormFillerProperty::StoreGradient(TFillerGradient& gradient) const
{
    // A box left without a choice keeps the former value.
    if (ComboBoxGradType->currentIndex() >= 0)
        gradient.grad = static_cast<uint8_t>(ComboBoxGradType->currentIndex());
    if (ComboBoxGradFill->currentIndex() >= 0)
        gradient.fill = static_cast<uint8_t>(ComboBoxGradFill->currentIndex());
    if (ComboBoxGradWrap->currentIndex() >= 0)
        gradient.wrap = static_cast<uint8_t>(ComboBoxGradWrap->currentIndex());
}

void TFormFillerProperty::UpdatePreview()
{
    TFillerGradient gradient;
    // An empty box has index -1, which the cast would turn into 255; the sample takes the first
    // item instead.
    gradient.grad = static_cast<uint8_t>(std::max(ComboBoxGradType->currentIndex(), 0));
    gradient.wrap = static_cast<uint8_t>(std::max(ComboBoxGradWrap->currentIndex(), 0));
    gradient.fill = static_cast<uint8_t>(std::max(ComboBoxGradFill->currentIndex(), 0));
    gradient.c0 = firstColor;
    gradient.c1 = secondColor;
    preview.DrawGradientIcon(gradient);
    // Drawn after the gradient, which would otherwise cover the half-transparent frame.
    preview.DrawBorder(kOutline, kOutlineOpacity);
}

void TFormFillerProperty::PaintPreview()
{
    preview.DrawToWindow(*PaintBoxGrad);
}

void TFormFillerProperty::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PaintPreview();
}

} // namespace kiln
