/*
 * Carries out the layer menu's clipping, mask and colour commands. The clipping and mask items all
 * end in ChangeLayerMask; the colour items share two methods that work either on the active layer
 * or on the layer remembered when the popup menu opened. What each command changed is handed to
 * Announce.
 */
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/layers/LayerProperties.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "lists/CMangaViewLayer.h"
#include "toolstate/CMangaControl.h"

#include <QAction>
#include <QMenu>

namespace kiln {

namespace {

// The popup's colour items are enabled for these two kinds only; 32-bit and vector layers leave
// them grey.
bool IsMono(const CMangaLayer& layer)
{
    return layer.kind == TLayerKind::Bits1 || layer.kind == TLayerKind::Bits8;
}

} // namespace

void TFormLayer::ChangeLayerMask(TLayerMaskEdit edit)
{
    TMDIChild* window = ActiveLayerWindow();
    if (!window)
        return;
    Announce(m_main, LayerSetMask(window->input, window->engine->GetActiveLayerIndex(), edit), window);
}

void TFormLayer::LayerClippingItemClick()
{
    ChangeLayerMask(TLayerMaskEdit::ToggleClipping);
}

void TFormLayer::LayerMaskItemClick()
{
    ChangeLayerMask(TLayerMaskEdit::ToggleMasking);
}

// The type is set, and recorded, even when it has that value already.
void TFormLayer::LayerMaskNormalItemClick()
{
    ChangeLayerMask(TLayerMaskEdit::MaskNormal);
}

void TFormLayer::LayerMaskInverseItemClick()
{
    ChangeLayerMask(TLayerMaskEdit::MaskInverse);
}

void TFormLayer::PopupMenuPopup()
{
    const TMDIChild* window = ActiveLayerWindow();
    // The row is noted as the menu opens, because by the time an item is clicked the pointer is
    // over the menu. Without a list or a window the index is -1.
    popupLayer = layerList && window ? layerList->LayerAtPointer(&window->view) : -1;
    const CMangaLayer* layer = window ? window->engine->GetLayer(popupLayer) : nullptr;
    for (QAction* item : { PopupFore2Layer, PopupLayer2Fore })
        item->setEnabled(layer && IsMono(*layer));
}

// Without a window, index stays as the caller set it; otherwise it is written even when the lookup
// then gives null, so callers test the result and not the index.
const CMangaLayer* TFormLayer::ColourLayer(bool popup, int32_t& index) const
{
    const TMDIChild* window = ActiveLayerWindow();
    if (!window)
        return nullptr;
    index = popup ? popupLayer : window->engine->GetActiveLayerIndex();
    return window->engine->GetLayer(index);
}

void TFormLayer::SetLayerColourFromForeground(bool popup)
{
    int32_t index = -1;
    TMDIChild* window = ActiveLayerWindow();
    // The lookup does two jobs: it proves that the layer exists and fills in the index for the
    // command.
    if (!window || !ColourLayer(popup, index))
        return;
    Announce(m_main, LayerSetColour(window->input, index, m_main.services.control->GetForeColor()), window);
}

// No undo step: only the tool state changes.
void TFormLayer::SetForegroundFromLayerColour(bool popup)
{
    int32_t index = -1;
    const CMangaLayer* layer = ColourLayer(popup, index);
    if (!layer)
        return;
    m_main.services.control->SetForeColor(layer->prop.color);
    Announce(m_main, ChangeOf(&TChange::colour));
}

void TFormLayer::EditFore2LayerItemClick()
{
    SetLayerColourFromForeground(false);
}

void TFormLayer::EditLayer2ForeItemClick()
{
    SetForegroundFromLayerColour(false);
}

void TFormLayer::PopupFore2LayerClick()
{
    SetLayerColourFromForeground(true);
}

void TFormLayer::PopupLayer2ForeClick()
{
    SetForegroundFromLayerColour(true);
}

} // namespace kiln
