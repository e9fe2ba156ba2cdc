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
#include "dialogs/CUnitSizeEdit.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"

#include <optional>
#include <string>

namespace kiln {

namespace {

// The halftone the dialog's controls ask for; nothing when the ruling is
// no number.
struct THalftoneChoice {
    uint8_t type = 0;
    int32_t lines = 0;
};

std::optional<THalftoneChoice> ReadHalftone(bool checked, const std::string& lineText)
{
    const std::optional<int32_t> lines = ParseDpiText(lineText);
    if (!lines)
        return std::nullopt;
    return THalftoneChoice { static_cast<uint8_t>(checked ? 1 : 0), *lines };
}

// A new screen from the choice, when it differs from the old one; true
// when the layer took it.
bool ApplyHalftoneChoice(
    CMangaLayer& layer, const std::optional<THalftoneChoice>& choice, uint8_t oldType, int32_t oldLines)
{
    if (!choice || (choice->type == oldType && choice->lines == oldLines))
        return false;
    layer.SetHalftone(choice->type, choice->lines, true);
    layer.RebuildHalftonePreview();
    return true;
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
    CMangaLayer* layer = window->engine->GetLayer(index);
    if (!layer)
        return;
    ILayerPropertyDialog& dialog = *shown;
    dialog.SetFromLayer(layer);
    const uint8_t oldType = layer->prop.halftoneType;
    const int32_t oldLines = layer->prop.halftoneLine;
    dialog.SavedProp = layer->prop;
    if (!dialog.Execute()) {
        const WaitCursorScope wait;
        layer->prop = dialog.SavedProp;
        window->FormResize();
        return;
    }
    const WaitCursorScope wait;
    window->undo.PushLayerProp(index, dialog.SavedProp, "Layer Property");
    layer->SetName(dialog.NameText());
    dialog.GetProps(layer->prop);
    ApplyHalftoneChoice(*layer, ReadHalftone(dialog.HalftoneChecked(), dialog.HalftoneLineText()), oldType, oldLines);
    RefreshAfterProperty();
}

void TFormLayer::EditLayerHalftone(int32_t index)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    ILayerHalftoneDialog* shown
        = halftoneDialog ? halftoneDialog : qobject_cast<TFormLayerHalftone*>(m_main.FindForm("FormLayerHalftone"));
    if (!window || !window->engine || !shown)
        return;
    CMangaLayer* layer = window->engine->GetLayer(index);
    if (!layer)
        return;
    const uint8_t oldType = layer->prop.halftoneType;
    const int32_t oldLines = layer->prop.halftoneLine;
    ILayerHalftoneDialog& dialog = *shown;
    dialog.Setup(oldType != 0, std::to_string(oldLines));
    const TMangaLayerProp saved = layer->prop;
    bool restore = true;
    if (dialog.Execute()) {
        const WaitCursorScope wait;
        window->undo.PushLayerProp(index, saved, "Layer Property (Halftone)");
        if (ApplyHalftoneChoice(
                *layer, ReadHalftone(dialog.HalftoneChecked(), dialog.HalftoneLineText()), oldType, oldLines))
            restore = false;
        RefreshAfterProperty();
    }
    if (restore) {
        // The dialog applied its changes live; the old screen comes back.
        const WaitCursorScope wait;
        layer->SetHalftone(oldType, oldLines, false);
        emit window->notices.layerObjectsChanged(index, window);
    }
}

void TFormLayer::RefreshAfterProperty()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine) {
        UpdateLayerControls();
        Repaint();
        return;
    }
    window->FormResize();
    const CMangaEngine& document = *window->engine;
    const int active = document.GetActiveLayerIndex();
    emit window->notices.layerPropertiesChanged(active, window);
    emit window->notices.layerPixelsChanged(active, QRect(0, 0, document.width, document.height), window);
    emit window->notices.layerObjectsChanged(active, window);
}

} // namespace kiln
