/*
 * Asks for a new size, for the page or for a layer, in units that the shared size editor converts.
 * Fill loads the target's size and the page's dpi, the key handlers then keep the typed pair and
 * its proportions in step, and Execute hands the result over after OK. Execute serves the page; a
 * caller with a layer uses Fill and Prepare itself.
 */
#include "dialogs/TFormResample.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "dialogs/DialogControls.h"
#include "engine/CMangaEngine.h"
#include "util/NumberText.h"

namespace kiln {

TFormResample::TFormResample(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormResample"));
    setWindowTitle(QStringLiteral("图像大小"));
    setFixedSize(207, 175);
    const TSizeEditors editors = PlaceSizeEditors(this, 8, 8, 81);
    EditWidth = editors.width;
    EditHeight = editors.height;
    ComboBoxX = editors.widthUnit;
    ComboBoxY = editors.heightUnit;
    CheckBoxAspect = editors.aspect;
    CheckBoxAspect->setChecked(true);
    PlaceCaption(this, "分辨率", 8, 94);
    EditDpi = Place<QLineEdit>(this, "EditDpi", 56, 90, 73, 21);
    EditDpi->setAttribute(Qt::WA_InputMethodEnabled, false);
    PlaceCaption(this, "DPI", 136, 94);
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 16, 122, 85, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 106, 122, 85, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 156, 207, 19);
    StatusBar->setSizeGripEnabled(false);

    // FormCreate.
    targetKind = TargetDocument;
    // Attach comes after the four controls exist and before the handlers that work through
    // sizeEdit are connected.
    sizeEdit.Attach(EditWidth, ComboBoxX, EditHeight, ComboBoxY);

    // textEdited comes from the user's typing and not from setText, so a handler that rewrites the
    // other box does not set off that box's handler in turn.
    connect(EditWidth, &QLineEdit::textEdited, this, [this] { EditWidthKeyUp(); });
    connect(EditHeight, &QLineEdit::textEdited, this, [this] { EditHeightKeyUp(); });
    connect(ComboBoxX, &QComboBox::activated, this, [this] { sizeEdit.WidthUnitChanged(Dpi()); });
    connect(ComboBoxY, &QComboBox::activated, this, [this] { sizeEdit.HeightUnitChanged(Dpi()); });
}

void TFormResample::Fill(CMangaEngine& page, int32_t target, int32_t width, int32_t height)
{
    updating = true;
    // Set before the first Dpi() call below, which would otherwise answer for the previous page or
    // the default.
    document = &page;
    m_targetWidth = width;
    m_targetHeight = height;
    sizeEdit.SetSize(SizeUnitPixel, SizeUnitPixel, width, height, Dpi());
    updating = false;
    targetKind = target;
    setWindowTitle(target == TargetLayer ? QStringLiteral("缩放图层") : QStringLiteral("图像大小"));
    EditDpi->setText(QString::fromStdString(IntToString(Dpi())));
    EditDpi->setEnabled(target != TargetLayer);
}

void TFormResample::Prepare() { }

int32_t TFormResample::ReadDpi() const
{
    return DpiFromDialog(EditDpi->text().toStdString());
}

bool TFormResample::Execute(CMangaEngine& page, TImageSizeRequest& request)
{
    Fill(page, TargetDocument, page.width, page.height);
    Prepare();
    if (!ExecSizeDialog(*this, document, sizeEdit, request))
        return false;
    // The number is read first and then turned back into text, so the request never carries the
    // raw contents of the box.
    request.dpiText = IntToString(ReadDpi());
    return true;
}

int32_t TFormResample::Dpi() const
{
    // Unit conversions go by the page's stored dpi, not by the text in EditDpi: typing another
    // resolution leaves the size boxes alone. The default covers the time before the first Fill.
    return document ? document->GetDPI() : kDefaultDpi;
}

void TFormResample::EditWidthKeyUp()
{
    sizeEdit.ReadWidth(Dpi());
    // The ratio comes from the size given to Fill, not from the last typed pair, so rounding does
    // not build up from key to key.
    if (CheckBoxAspect->isChecked() && !updating)
        sizeEdit.KeepAspectFromWidth(m_targetWidth, m_targetHeight, Dpi());
}

void TFormResample::EditHeightKeyUp()
{
    sizeEdit.ReadHeight(Dpi());
    if (CheckBoxAspect->isChecked() && !updating)
        sizeEdit.KeepAspectFromHeight(m_targetWidth, m_targetHeight, Dpi());
}

void TFormResample::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditWidth->setFocus();
    EditWidth->selectAll();
}

} // namespace kiln
