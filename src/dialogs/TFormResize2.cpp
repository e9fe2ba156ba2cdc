/*
 * Asks for a new canvas size and the anchor cell, and shows the effect live. Execute loads the
 * page's size, renders its thumbnail once through UpdatePreview and runs the dialog; after that,
 * typing, unit changes and clicks on the picker lead to DrawPreviews, which repaints both pictures
 * from sizeEdit, anchor, thumbnail and the two scales. Nothing is written to the page here: the
 * result leaves through the request after OK.
 */
#include "dialogs/TFormResize2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "dialogs/DialogControls.h"
#include "dialogs/TImageBox.h"
#include "engine/CMangaEngine.h"
#include "util/NRECT.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CMangaView.h"

#include <algorithm>

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kRed = 0xFFFF0000;

// A typed size or position as whole preview pixels: "1e12" or a huge
// percent must not overflow the outline's arithmetic.
int32_t PreviewTrunc(double value)
{
    return ClampedTrunc<int32_t>(value, -kMaxPixelCoord, kMaxPixelCoord);
}

} // namespace

TFormResize2::TFormResize2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormResize2"));
    setWindowTitle(QStringLiteral("画布大小"));
    setFixedSize(395, 169);
    LabelDatums = Place<QLabel>(this, "LabelDatums", 8, 8, 60, 13);
    LabelDatums->setText(QStringLiteral("定位"));
    PaintBox = new TImageBox(this, anchorView);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(8, 26, 60, 60);
    PaintBox2 = new TImageBox(this, preview);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    PaintBox2->setGeometry(262, 8, 125, 137);
    const TSizeEditors editors = PlaceSizeEditors(this, 80, 8, 73);
    EditWidth = editors.width;
    EditHeight = editors.height;
    ComboBoxX = editors.widthUnit;
    ComboBoxY = editors.heightUnit;
    CheckBoxAspect = editors.aspect;
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 80, 112, 84, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 170, 112, 84, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 150, 395, 19);
    StatusBar->setSizeGripEnabled(false);

    // FormCreate.
    sizeEdit.Attach(EditWidth, ComboBoxX, EditHeight, ComboBoxY);
    // The pictures take the size of their boxes, so a mouse position in a box is also a pixel
    // position in its picture.
    anchorView.Resize(PaintBox->width(), PaintBox->height());
    preview.Resize(PaintBox2->width(), PaintBox2->height());

    PaintBox->onPress = [this](int x, int y, Qt::MouseButtons) { PaintBoxMouseDown(x, y); };
    connect(EditWidth, &QLineEdit::textEdited, this, [this] { EditWidthKeyUp(); });
    connect(EditHeight, &QLineEdit::textEdited, this, [this] { EditHeightKeyUp(); });
    // textChanged, unlike textEdited, also follows setText, so the outline is redrawn when code
    // rewrites a box, as on a change of unit.
    connect(EditWidth, &QLineEdit::textChanged, this, [this] { DrawPreviews(); });
    connect(EditHeight, &QLineEdit::textChanged, this, [this] { DrawPreviews(); });
    connect(ComboBoxX, &QComboBox::activated, this, [this] { sizeEdit.WidthUnitChanged(Dpi()); });
    connect(ComboBoxY, &QComboBox::activated, this, [this] { sizeEdit.HeightUnitChanged(Dpi()); });
}

bool TFormResize2::Execute(CMangaEngine& page, TCanvasSizeRequest& request)
{
    document = &page;
    sizeEdit.SetSize(SizeUnitPixel, SizeUnitPixel, page.width, page.height, Dpi());
    // Filling the editors can already have drawn the preview through textChanged, with the
    // previous thumbnail and scales. So the new thumbnail is made here and the picture drawn once
    // more; that call is also needed when the texts did not change and no signal came.
    UpdatePreview();
    DrawPreviews();
    if (!ExecSizeDialog(*this, document, sizeEdit, request))
        return false;
    request.anchor = anchor;
    return true;
}

int32_t TFormResize2::Dpi() const
{
    return document ? document->GetDPI() : kDefaultDpi;
}

void TFormResize2::UpdatePreview()
{
    // Keeps the divisions below from a zero side; the earlier thumbnail and scales then stay.
    if (!document || document->width < 1 || document->height < 1)
        return;
    NRECT fit;
    FitRectKeepAspect(preview.width, preview.height, document->width, document->height, fit);
    thumbnail.Resize(fit.width, fit.height);
    // Preview pixels per page pixel: a 1250 x 1000 page fitted as 125 x 100 gives 0.1 both ways.
    // Each side has its own scale because the fitted size is in whole pixels, and the two
    // quotients can differ a little.
    scaleX = static_cast<double>(fit.width) / document->width;
    scaleY = static_cast<double>(fit.height) / document->height;
    RenderDocumentThumbnail(*document, thumbnail);
}

void TFormResize2::DrawPreviews()
{
    anchorView.Fill(kWhite);
    const int32_t cell = anchorView.width / 3;
    // The inverse of PaintBoxMouseDown: with 20 pixel cells, anchor 5 is column 2, row 1, so its
    // frame starts at (40, 20).
    anchorView.DrawRectOutline(anchor % 3 * cell, anchor / 3 * cell, cell, cell, kRed, 128);
    PaintBox->update();

    preview.Fill(kGrey);
    // Centres the thumbnail: in a preview 125 wide, one 100 wide starts at 62 - 50 = 12.
    const int32_t left = preview.width / 2 - thumbnail.width / 2;
    const int32_t top = preview.height / 2 - thumbnail.height / 2;
    preview.CopyAt(left, top, thumbnail);
    // Until the first Execute there is no page to ask for an offset, so just the background is
    // drawn.
    if (document) {
        const int32_t newWidth = PreviewTrunc(sizeEdit.width);
        const int32_t newHeight = PreviewTrunc(sizeEdit.height);
        int32_t x0 = 0, y0 = 0;
        document->GetAnchorOffset(newWidth, newHeight, anchor, x0, y0);
        // The offset is in page pixels from the page's corner, so it is scaled and then moved by
        // the thumbnail's place: x0 = -100 at scale 0.1 with left = 12 puts the edge at 2.
        preview.DrawRectOutline(PreviewTrunc(x0 * scaleX + left), PreviewTrunc(y0 * scaleY + top),
            PreviewTrunc(newWidth * scaleX), PreviewTrunc(newHeight * scaleY), kRed, 255);
    }
    PaintBox2->update();
}

void TFormResize2::PaintBoxMouseDown(int x, int y)
{
    const int32_t cell = anchorView.width / 3;
    // Division truncates toward zero, so x = -25 with 20 pixel cells would give column -1;
    // negative positions are dropped before that.
    if (cell < 1 || x < 0 || y < 0)
        return;
    // Pixels right of or below the three cells (a box whose side is no
    // multiple of 3) belong to the last cell: the anchor stays 0..8.
    anchor = std::min(x / cell, 2) + std::min(y / cell, 2) * 3;
    DrawPreviews();
}

void TFormResize2::EditWidthKeyUp()
{
    // The typed value must be read first, since the other side is worked out from it.
    sizeEdit.ReadWidth(Dpi());
    if (CheckBoxAspect->isChecked() && document)
        sizeEdit.KeepAspectFromWidth(document->width, document->height, Dpi());
    // Draws once more when both sides are settled, whatever order the line edit sends its signals
    // in.
    DrawPreviews();
}

void TFormResize2::EditHeightKeyUp()
{
    sizeEdit.ReadHeight(Dpi());
    if (CheckBoxAspect->isChecked() && document)
        sizeEdit.KeepAspectFromHeight(document->width, document->height, Dpi());
    DrawPreviews();
}

void TFormResize2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditWidth->setFocus();
    EditWidth->selectAll();
}

} // namespace kiln
