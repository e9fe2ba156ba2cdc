/*
 * Offers the conversions that suit the active layer and runs the one picked. Each click handler
 * first asks through ConfirmConversion, then gives a TLayerConversion to RunLayerConversion, which
 * runs the command, refreshes the panel's controls and announces the change. Both steps look the
 * window up for themselves, so either one simply stops when no active layer is left.
 */
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/layers/LayerConvert.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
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
    // All items go off first, so each early return below leaves the whole menu grey.
    QAction* const items[] = { Convert1bppItem, Convert8bppItem, Convert32bppItem, ConvertHalftoneItem,
        ConvertAlphaItem, ConvertBrightItem };
    for (QAction* item : items)
        item->setEnabled(false);
    // A page without layers counts as no page: nothing to convert.
    const TMDIChild* window = ActiveLayerWindow();
    if (!window || window->view.Preview().transformPreview)
        return;
    // No null test is needed: ActiveLayerWindow gives a window only when its engine has an active
    // layer.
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
        // The halftone item needs an 8-bit layer with a non-zero halftone type.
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
    // The questions start with two line breaks, so a layer named Ink gives Ink, an empty line and
    // then the question.
    const std::string text = window->engine->GetActiveLayer()->prop.name + question;
    return AppMessageBox(static_cast<QWidget*>(window), text, kIconInformation, kButtonsOkCancel) == kResultOk;
}

void TFormLayer::RunLayerConversion(TLayerConversion conversion, uint32_t lineColour)
{
    TMDIChild* window = ActiveLayerWindow();
    if (!window)
        return;
    TChange change;
    {
        // The inner block ends the wait cursor and the progress display before the controls are
        // updated.
        const WaitCursorScope wait;
        const ProgressBracket progress(false);
        change = LayerConvert(window->input, conversion, lineColour, GetProgressCallback());
    }
    // The layer may now be of another kind, on which the controls depend: the protect box is
    // enabled for 32-bit layers only.
    UpdateLayerControls();
    Announce(m_main, change, window);
}

void TFormLayer::Convert1bppItemClick()
{
    if (!ConfirmConversion("\n\n要转换为 1bpp 图层吗？"))
        return;
    RunLayerConversion(TLayerConversion::To1bpp);
}

void TFormLayer::Convert8bppItemClick()
{
    if (!ConfirmConversion("\n\n要转换为 8bpp 图层吗？"))
        return;
    // A 1-bit layer in any colour but opaque black may keep its colour's
    // darkness in the grey levels instead.
    const CMangaLayer* layer = ActiveLayer();
    // A 1-bit layer coloured 0xFF808080 brings up the second question, and any answer but No bakes
    // the colour in. With 0xFF000000, or on a 32-bit layer, the question is skipped and the plain
    // conversion runs.
    bool bake = false;
    if (layer && layer->kind == TLayerKind::Bits1 && layer->prop.color != kOpaqueBlack)
        bake = AppMessageBox(static_cast<QWidget*>(ActiveLayerWindow()), "要将透明度应用到图层颜色吗？",
                   kIconInformation, kButtonsYesNo)
            != kResultNo;
    RunLayerConversion(bake ? TLayerConversion::To8bppBaked : TLayerConversion::To8bpp);
}

void TFormLayer::Convert32bppItemClick()
{
    if (!ConfirmConversion("\n\n要转换为 32bpp 图层吗？"))
        return;
    RunLayerConversion(TLayerConversion::To32bpp);
}

void TFormLayer::ConvertHalftoneItemClick()
{
    if (!ConfirmConversion("\n\n确定要应用半调网屏？"))
        return;
    RunLayerConversion(TLayerConversion::Halftone);
}

void TFormLayer::ConvertAlphaItemClick()
{
    if (!ConfirmConversion("\n\n要用白色填充透明区域吗？"))
        return;
    RunLayerConversion(TLayerConversion::Opaque);
}

void TFormLayer::ConvertBrightItemClick()
{
    if (!ConfirmConversion("\n\n要用前景色将此图层转换成线稿 (亮度->透明度) 吗？"))
        return;
    // The only conversion here that passes a colour of its own; the others leave lineColour at its
    // default. The foreground colour is read after the user has agreed.
    RunLayerConversion(TLayerConversion::LineArt, m_main.services.control->GetForeColor());
}

} // namespace kiln
