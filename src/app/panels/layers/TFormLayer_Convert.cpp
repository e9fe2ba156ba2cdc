#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "platform/Cursor.h"
#include "toolstate/CMangaControl.h"
#include "util/AppMessageBox.h"
#include "util/Progress.h"
#include "view/TViewPreviewState.h"

#include <QAction>

namespace kiln {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

} // namespace

void TFormLayer::ConvertItemClick()
{
    QAction* const items[] = { Convert1bppItem, Convert8bppItem, Convert32bppItem, ConvertHalftoneItem,
        ConvertAlphaItem, ConvertBrightItem };
    for (QAction* item : items)
        item->setEnabled(false);
    // A page without layers counts as no page: nothing to convert.
    const TMDIChild* window = ActiveLayerWindow();
    if (!window || window->view.Preview().transformPreview)
        return;
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    if (layer.prop.locked)
        return;
    switch (layer.kind) {
    case TLayerKind::Bits1:
        Convert8bppItem->setEnabled(true);
        Convert32bppItem->setEnabled(true);
        break;
    case TLayerKind::Bits8:
        Convert1bppItem->setEnabled(true);
        Convert32bppItem->setEnabled(true);
        ConvertHalftoneItem->setEnabled(layer.prop.halftoneType != 0);
        break;
    case TLayerKind::Bits32:
        Convert1bppItem->setEnabled(true);
        Convert8bppItem->setEnabled(true);
        ConvertAlphaItem->setEnabled(true);
        ConvertBrightItem->setEnabled(true);
        break;
    case TLayerKind::Vector:
        break;
    }
}

bool TFormLayer::ConfirmConversion(const char* question)
{
    TMDIChild* window = ActiveLayerWindow();
    if (!window)
        return false;
    const std::string text = window->engine->GetActiveLayer()->prop.name + question;
    return AppMessageBox(static_cast<QWidget*>(window), text, kIconInformation, kButtonsOkCancel) == kResultOk;
}

void TFormLayer::RunLayerConversion(
    const char* caption, const std::function<void(CMangaEngine&, ProgressCallback)>& convert)
{
    TMDIChild* window = ActiveLayerWindow();
    if (!window)
        return;
    CMangaEngine& document = *window->engine;
    const WaitCursorScope wait;
    const ProgressBracket progress(false);
    window->undo.PushLayer(*document.GetActiveLayer(), document.GetActiveLayerIndex(), caption);
    convert(document, GetProgressCallback());
}

void TFormLayer::ConvertLayerTo1bpp()
{
    RunLayerConversion(
        "Layer (to 1bpp)", [](CMangaEngine& document, ProgressCallback progress) { document.ConvertTo1bpp(progress); });
    UpdateLayerControls();
}

void TFormLayer::ConvertLayerTo8bpp(bool bakeColour)
{
    RunLayerConversion("Layer (to 8bpp)", [bakeColour](CMangaEngine& document, ProgressCallback progress) {
        document.ConvertTo8bpp(bakeColour, progress);
    });
    UpdateLayerControls();
}

void TFormLayer::ConvertLayerTo32bpp()
{
    RunLayerConversion("Layer (to 32bpp)",
        [](CMangaEngine& document, ProgressCallback progress) { document.ConvertTo32bpp(progress); });
    UpdateLayerControls();
}

void TFormLayer::ApplyLayerHalftone()
{
    RunLayerConversion(
        "Layer (fix)", [](CMangaEngine& document, ProgressCallback progress) { document.ApplyHalftone(progress); });
    UpdateLayerControls();
}

void TFormLayer::Convert1bppItemClick()
{
    if (!ConfirmConversion("\n\n要转换为 1bpp 图层吗？"))
        return;
    ConvertLayerTo1bpp();
    RelayoutDocumentPanels(m_main);
}

void TFormLayer::Convert8bppItemClick()
{
    if (!ConfirmConversion("\n\n要转换为 8bpp 图层吗？"))
        return;
    // A 1-bit layer in any colour but opaque black may keep its colour's
    // darkness in the grey levels instead.
    const CMangaLayer* layer = ActiveLayer();
    bool bake = false;
    if (layer && layer->kind == TLayerKind::Bits1 && layer->prop.color != kOpaqueBlack)
        bake = AppMessageBox(static_cast<QWidget*>(ActiveLayerWindow()), "要将透明度应用到图层颜色吗？",
                   kIconInformation, kButtonsYesNo)
            != kResultNo;
    ConvertLayerTo8bpp(bake);
    RelayoutDocumentPanels(m_main);
}

void TFormLayer::Convert32bppItemClick()
{
    if (!ConfirmConversion("\n\n要转换为 32bpp 图层吗？"))
        return;
    ConvertLayerTo32bpp();
    RelayoutDocumentPanels(m_main);
}

void TFormLayer::ConvertHalftoneItemClick()
{
    if (!ConfirmConversion("\n\n确定要应用半调网屏？"))
        return;
    ApplyLayerHalftone();
    RelayoutDocumentPanels(m_main);
}

void TFormLayer::ConvertAlphaItemClick()
{
    if (!ConfirmConversion("\n\n要用白色填充透明区域吗？"))
        return;
    RunLayerConversion("Layer (Opaque)",
        [](CMangaEngine& document, ProgressCallback progress) { document.FillTransparentWhite(progress); });
    RelayoutDocumentPanels(m_main);
}

void TFormLayer::ConvertBrightItemClick()
{
    if (!ConfirmConversion("\n\n要用前景色将此图层转换成线稿 (亮度->透明度) 吗？"))
        return;
    const uint32_t colour = m_main.services.control->GetForeColor();
    RunLayerConversion("Layer (Line)",
        [colour](CMangaEngine& document, ProgressCallback progress) { document.ExtractLineArt(colour, progress); });
    RelayoutDocumentPanels(m_main);
}

} // namespace kiln
