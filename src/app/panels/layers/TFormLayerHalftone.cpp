/*
 * Lets the user switch the active layer's halftone screen on or off and pick its ruling, with a
 * tone ramp that shows the result. Setup fills the controls while the dialog is hidden, then
 * Execute runs it modally. From then on a tick, a list choice or a typed key goes through
 * ApplyToActiveLayer into the layer, and DrawPreview paints the ramp again from that layer. OK and
 * Cancel only set the result Execute returns; by then the layer already holds the last applied
 * values.
 */
#include "app/panels/layers/TFormLayerHalftone.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/CUnitSizeEdit.h"
#include "dialogs/DialogControls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kiln {

namespace {

constexpr int kPreviewWidth = 220;
constexpr int kPreviewHeight = 69;

} // namespace

void DrawHalftonePreview(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h, const CMangaLayer& layer)
{
    NRECT area;
    // Only the loop bounds are clipped. Tones are still measured from x, so a block cut off at the
    // left keeps the greys it would have had.
    area.Intersect(NRECT(x, y, w, h), NRECT(0, 0, image.width, image.height));
    if (area.IsNull())
        return;
    const bool screened = layer.prop.halftoneType != 0;
    // Keeps the divisor at 1 or more for a block one pixel wide. At w = 220 it is 219, so the ramp
    // runs from 255 - 0 = 255 in the first column to 255 - 255 = 0 in the last.
    const int32_t last = w > 1 ? w - 1 : 1;
    for (int32_t py = area.y; py < area.y + area.height; ++py) {
        uint32_t* row = image.PixelPtr(0, py);
        for (int32_t px = area.x; px < area.x + area.width; ++px) {
            const auto grey = static_cast<uint32_t>(255 - (px - x) * 255 / last);
            uint32_t pixel = 0xFF000000u | grey << 16 | grey << 8 | grey;
            if (screened) {
                const int32_t ink = 255 - static_cast<int32_t>(grey);
                pixel = layer.halftone.TestPixel(px, py, ink) ? 0xFF000000u : 0xFFFFFFFFu;
            }
            row[px] = pixel;
        }
    }
}

TFormLayerHalftone::TFormLayerHalftone(TMainForm& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("FormLayerHalftone"));
    setWindowTitle(QString::fromUtf8("半调网屏设置"));
    setFixedSize(230, 168);
    PaintBox = Place<CBitmapWindow>(this, "PaintBox", 4, 4, kPreviewWidth, kPreviewHeight);
    LabelHalftone = Place<QLabel>(this, "LabelHalftone", 8, 86, 84, 13);
    LabelHalftone->setText(QString::fromUtf8("半调网屏处理"));
    CheckBoxHalftone = Place<QCheckBox>(this, "CheckBoxHalftone", 100, 84, 60, 17);
    CheckBoxHalftone->setText(QString::fromUtf8("应用"));
    ComboBoxHalftoneLine = Place<QComboBox>(this, "ComboBoxHalftoneLine", 100, 106, 57, 21);
    // Has to come before the connects below: lineEdit() is null while a combo box is not editable.
    SetNumberEditable(ComboBoxHalftoneLine);
    for (const char* item : { "80", "70", "60", "50", "40", "30", "20", "10" })
        ComboBoxHalftoneLine->addItem(QString::fromLatin1(item));
    LabelLine = Place<QLabel>(this, "LabelLine", 162, 110, 24, 13);
    LabelLine->setText(QString::fromUtf8("线"));
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 32, 136, 80, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 120, 136, 80, 25);
    preview.Resize(kPreviewWidth, kPreviewHeight);
    connect(ComboBoxHalftoneLine, &QComboBox::activated, this, &TFormLayerHalftone::ComboBoxHalftoneLineSelect);
    // Each typed key applies what the box reads then.
    connect(ComboBoxHalftoneLine->lineEdit(), &QLineEdit::textEdited, this,
        &TFormLayerHalftone::ComboBoxHalftoneLineSelect);
    connect(CheckBoxHalftone, &QCheckBox::toggled, this, &TFormLayerHalftone::CheckBoxHalftoneClick);
}

TFormLayerHalftone::~TFormLayerHalftone() = default;

// Call it while the dialog is hidden: setChecked can fire toggled, and CheckBoxHalftoneClick
// returns at once when nothing is visible, so filling the controls does not write to the layer.
// That early return also skips enabling the ruling box, so it is done here.
void TFormLayerHalftone::Setup(bool checked, const std::string& lineText)
{
    CheckBoxHalftone->setChecked(checked);
    ComboBoxHalftoneLine->setEditText(QString::fromStdString(lineText));
    ComboBoxHalftoneLine->setEnabled(checked);
}

bool TFormLayerHalftone::Execute()
{
    return exec() == QDialog::Accepted;
}

bool TFormLayerHalftone::HalftoneChecked() const
{
    return CheckBoxHalftone->isChecked();
}

std::string TFormLayerHalftone::HalftoneLineText() const
{
    return ComboBoxHalftoneLine->currentText().toStdString();
}

void TFormLayerHalftone::ApplyToActiveLayer()
{
    CMangaLayer* layer = ActiveDocumentLayer(m_main);
    if (!layer)
        return;
    const WaitCursorScope wait;
    const std::optional<int32_t> lines = ParseDpiText(HalftoneLineText());
    // Without a parsed ruling the tick is not applied either; both go in together.
    if (lines)
        layer->SetHalftone(HalftoneChecked() ? 1 : 0, *lines, false);
}

void TFormLayerHalftone::DrawPreview()
{
    const CMangaLayer* layer = ActiveDocumentLayer(m_main);
    if (!layer)
        return;
    DrawHalftonePreview(preview, 0, 0, preview.width, preview.height, *layer);
    // Goes on after the ramp, which overwrites each pixel of the preview.
    preview.DrawBorder(0xFF000000u, 128);
    preview.DrawToWindow(*PaintBox);
}

void TFormLayerHalftone::ComboBoxHalftoneLineSelect()
{
    if (!isVisible())
        return;
    ApplyToActiveLayer();
    DrawPreview();
}

void TFormLayerHalftone::CheckBoxHalftoneClick()
{
    if (!isVisible())
        return;
    ApplyToActiveLayer();
    DrawPreview();
    ComboBoxHalftoneLine->setEnabled(CheckBoxHalftone->isChecked());
}

void TFormLayerHalftone::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DrawPreview();
    if (BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

} // namespace kiln
