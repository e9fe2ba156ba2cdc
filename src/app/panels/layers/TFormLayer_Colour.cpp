#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "lists/CMangaViewLayer.h"
#include "toolstate/CMangaControl.h"

#include <QAction>
#include <QMenu>

namespace kiln {

namespace {

bool IsMono(const CMangaLayer& layer)
{
    return layer.kind == TLayerKind::Bits1 || layer.kind == TLayerKind::Bits8;
}

} // namespace

void TFormLayer::ChangeLayerMask(const char* caption, void (*change)(TMangaLayerProp&))
{
    TMDIChild* window = ActiveLayerWindow();
    if (!window)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer& layer = *document.GetActiveLayer();
    window->undo.PushLayerProp(document.GetActiveLayerIndex(), layer.prop, caption);
    change(layer.prop);
    UpdatePanels(m_main, RefreshDocument | RefreshNavigatorLayout);
}

void TFormLayer::LayerClippingItemClick()
{
    ChangeLayerMask("Clipping", [](TMangaLayerProp& prop) { prop.clipping = !prop.clipping; });
}

void TFormLayer::LayerMaskItemClick()
{
    ChangeLayerMask("Mask", [](TMangaLayerProp& prop) { prop.masking = !prop.masking; });
}

// The type is set, and recorded, even when it has that value already.
void TFormLayer::LayerMaskNormalItemClick()
{
    ChangeLayerMask("Mask", [](TMangaLayerProp& prop) { prop.maskingType = 0; });
}

void TFormLayer::LayerMaskInverseItemClick()
{
    ChangeLayerMask("Mask", [](TMangaLayerProp& prop) { prop.maskingType = 1; });
}

void TFormLayer::PopupMenuPopup()
{
    const TMDIChild* window = ActiveLayerWindow();
    popupLayer = layerList && window ? layerList->LayerAtPointer(&window->view) : -1;
    const CMangaLayer* layer = window ? window->engine->GetLayer(popupLayer) : nullptr;
    for (QAction* item : { PopupFore2Layer, PopupLayer2Fore })
        item->setEnabled(layer && IsMono(*layer));
}

CMangaLayer* TFormLayer::ColourLayer(bool popup, int32_t& index) const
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
    CMangaLayer* layer = ColourLayer(popup, index);
    CMangaUndo* undo = ActiveDocumentUndo(m_main);
    if (!layer || !undo)
        return;
    undo->PushLayerProp(index, layer->prop, "LayerColor");
    layer->prop.color = m_main.services.control->GetForeColor();
    UpdatePanels(m_main, RefreshDocument | RefreshNavigatorLayout | RefreshLayerPanel);
}

// No undo step: only the tool state changes.
void TFormLayer::SetForegroundFromLayerColour(bool popup)
{
    int32_t index = -1;
    const CMangaLayer* layer = ColourLayer(popup, index);
    if (!layer)
        return;
    m_main.services.control->SetForeColor(layer->prop.color);
    emit m_main.services.notices.colourChanged();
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
