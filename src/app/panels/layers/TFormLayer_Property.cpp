// The layer panel's property and halftone commands. Both dialogs change the
// layer while they are open, so the commands keep the layer's record from
// before: OK records it as the undo step, Cancel puts it back.
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/LayerPropertyDialogs.h"
#include "app/panels/layers/TFormLayerHalftone.h"
#include "app/panels/layers/TFormLayerProperty.h"
#include "commands/layers/LayerProperties.h"
#include "dialogs/CUnitSizeEdit.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"

#include <optional>
#include <string>

namespace kiln {

namespace {

// The halftone the dialog's controls ask for; nothing when the ruling is
// no number.
std::optional<THalftoneChoice> ReadHalftone(bool checked, const std::string& lineText)
{
    const std::optional<int32_t> lines = ParseDpiText(lineText);
    if (!lines)
        return std::nullopt;
    return THalftoneChoice { static_cast<uint8_t>(checked ? 1 : 0), *lines };
}

} // namespace

void TFormLayer::LayerPropertyItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    const CMangaEngine& document = *window->engine;
    EditLayerProperty(document.GetLayerCount() > 0 ? document.GetActiveLayerIndex() : -1);
}

void TFormLayer::EditLayerProperty(int32_t index)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    ILayerPropertyDialog* shown
        = propertyDialog ? propertyDialog : qobject_cast<TFormLayerProperty*>(m_main.FindForm("FormLayerProperty"));
    if (!window || !window->engine || !shown)
        return;
    if (IsKeyDown(VK_CONTROL) || IsKeyDown(VK_MENU))
        return;
    EndLayerPreview();
    // No layer there: the dialog would have nothing to show or restore.
    const CMangaLayer* layer = window->engine->GetLayer(index);
    if (!layer)
        return;
    ILayerPropertyDialog& dialog = *shown;
    dialog.SetFromLayer(layer);
    dialog.SavedProp = layer->prop;
    TChange change;
    if (dialog.Execute()) {
        const WaitCursorScope wait;
        // The dialog's fields over what it left in the layer while open.
        TMangaLayerProp chosen = layer->prop;
        chosen.name = dialog.NameText();
        dialog.GetProps(chosen);
        change = LayerSetProperties(window->input, index, dialog.SavedProp, chosen,
            ReadHalftone(dialog.HalftoneChecked(), dialog.HalftoneLineText()));
    }
    if (change.Empty()) {
        const WaitCursorScope wait;
        Announce(m_main, LayerRestoreProperties(window->input, index, dialog.SavedProp), window);
        return;
    }
    ShowPropertyChange(change);
}

void TFormLayer::EditLayerHalftone(int32_t index)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    ILayerHalftoneDialog* shown
        = halftoneDialog ? halftoneDialog : qobject_cast<TFormLayerHalftone*>(m_main.FindForm("FormLayerHalftone"));
    if (!window || !window->engine || !shown)
        return;
    const CMangaLayer* layer = window->engine->GetLayer(index);
    if (!layer)
        return;
    const uint8_t oldType = layer->prop.halftoneType;
    const int32_t oldLines = layer->prop.halftoneLine;
    ILayerHalftoneDialog& dialog = *shown;
    dialog.Setup(oldType != 0, std::to_string(oldLines));
    const TMangaLayerProp saved = layer->prop;
    if (dialog.Execute()) {
        const WaitCursorScope wait;
        const TChange change = LayerSetHalftone(
            window->input, index, saved, ReadHalftone(dialog.HalftoneChecked(), dialog.HalftoneLineText()));
        if (!change.Empty()) {
            ShowPropertyChange(change);
            return;
        }
    }
    // The dialog applied its changes live; the old screen comes back.
    const WaitCursorScope wait;
    Announce(m_main, LayerRestoreHalftone(window->input, index, oldType, oldLines), window);
}

void TFormLayer::ShowPropertyChange(const TChange& change)
{
    if (TMDIChild* window = ActiveDocumentWindow(m_main); window && window->engine) {
        Announce(m_main, change, window);
        return;
    }
    UpdateLayerControls();
    Repaint();
}

} // namespace kiln
