#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"
#include "platform/Cursor.h"

#include <QAction>
#include <QMenu>

namespace kiln {

void TFormLayer::ConnectLayerCommands()
{
    const std::pair<QAction*, void (TFormLayer::*)()> commands[] = {
        { LayerAdd1Item, &TFormLayer::LayerAdd1ItemClick },
        { LayerAdd8Item, &TFormLayer::LayerAdd8ItemClick },
        { LayerAdd32Item, &TFormLayer::LayerAdd32ItemClick },
        { LayerAddVectorItem, &TFormLayer::LayerAddVectorItemClick },
        { LayerCopyItem, &TFormLayer::LayerCopyItemClick },
        { LayerRasterItem, &TFormLayer::LayerRasterItemClick },
        { LayerDeleteItem, &TFormLayer::LayerDeleteItemClick },
        { EditCombineItem, &TFormLayer::EditCombineItemClick },
        { Convert1bppItem, &TFormLayer::Convert1bppItemClick },
        { Convert8bppItem, &TFormLayer::Convert8bppItemClick },
        { Convert32bppItem, &TFormLayer::Convert32bppItemClick },
        { ConvertHalftoneItem, &TFormLayer::ConvertHalftoneItemClick },
        { ConvertAlphaItem, &TFormLayer::ConvertAlphaItemClick },
        { ConvertBrightItem, &TFormLayer::ConvertBrightItemClick },
        { EditRotateMirrorItem, &TFormLayer::EditRotateMirrorItemClick },
        { EditRotateUpsideItem, &TFormLayer::EditRotateUpsideItemClick },
        { EditRotateRightItem, &TFormLayer::EditRotateRightItemClick },
        { EditRotateLeftItem, &TFormLayer::EditRotateLeftItemClick },
        { EditRotate180Item, &TFormLayer::EditRotate180ItemClick },
        { EditRotateRadItem, &TFormLayer::EditRotateRadItemClick },
        { EditZoomItem, &TFormLayer::EditZoomItemClick },
        { EditExtendItem, &TFormLayer::EditExtendItemClick },
        { EditShrinkItem, &TFormLayer::EditShrinkItemClick },
        { LayerClippingItem, &TFormLayer::LayerClippingItemClick },
        { LayerMaskItem, &TFormLayer::LayerMaskItemClick },
        { LayerMaskNormalItem, &TFormLayer::LayerMaskNormalItemClick },
        { LayerMaskInverseItem, &TFormLayer::LayerMaskInverseItemClick },
        { EditFore2LayerItem, &TFormLayer::EditFore2LayerItemClick },
        { EditLayer2ForeItem, &TFormLayer::EditLayer2ForeItemClick },
        { PopupFore2Layer, &TFormLayer::PopupFore2LayerClick },
        { PopupLayer2Fore, &TFormLayer::PopupLayer2ForeClick },
    };
    for (const auto& [item, command] : commands)
        connect(item, &QAction::triggered, this, command);
    connect(EditItem, &QMenu::aboutToShow, this, &TFormLayer::EditItemClick);
    connect(ConvertItem, &QMenu::aboutToShow, this, &TFormLayer::ConvertItemClick);
    connect(PopupMenu, &QMenu::aboutToShow, this, &TFormLayer::PopupMenuPopup);
}

void TFormLayer::AddLayerCommand(
    CMangaLayer* (CMangaEngine::*add)(int32_t*), const char* caption, bool vector, bool modifies)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    CMangaEngine& document = *window->engine;
    // A full page (256 layers) takes no more: nothing recorded or shown.
    if (!(document.*add)(nullptr))
        return;
    const int32_t index = document.GetActiveLayerIndex();
    window->undo.PushLayerAdd(index, caption);
    if (vector)
        window->view.UpdateLayout(true, false, -1);
    else
        document.SetActiveLayer(index);
    if (modifies)
        document.SetModified();
    window->RedrawDocument();
    emit window->notices.layersChanged(index, index, window);
}

// Adding a 1-bit layer leaves the modified flag alone; the undo record
// still makes closing ask.
void TFormLayer::LayerAdd1ItemClick()
{
    AddLayerCommand(&CMangaEngine::AddLayer1, "Layer Add (1bpp)", false, false);
}

void TFormLayer::LayerAdd8ItemClick()
{
    AddLayerCommand(&CMangaEngine::AddLayer8, "Layer Add (8bpp)", false, true);
}

void TFormLayer::LayerAdd32ItemClick()
{
    AddLayerCommand(&CMangaEngine::AddLayer32, "Layer Add (32bpp)", false, true);
}

void TFormLayer::LayerAddVectorItemClick()
{
    AddLayerCommand(&CMangaEngine::AddVectorLayer, "Layer Add (Vector)", true, true);
}

void TFormLayer::LayerCopyItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    CMangaEngine& document = *window->engine;
    const WaitCursorScope wait;
    if (!document.CopyLayer(nullptr))
        return;
    const int32_t index = document.GetActiveLayerIndex();
    window->undo.PushLayerAdd(index, "Layer (Copy)");
    document.SetActiveLayer(index);
    window->RedrawDocument();
    emit window->notices.layersChanged(index, index, window);
}

void TFormLayer::LayerRasterItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer* source = document.GetActiveLayer();
    if (!source)
        return;
    CImageTile32 raster;
    {
        const WaitCursorScope wait;
        // False for anything but a vector layer of a page: no layer then.
        if (!raster.Resize(document.width, document.height) || !source->RasterizeVectorsTo(raster, nullptr))
            return;
    }
    CMangaLayer* layer = document.AddLayer32(nullptr);
    if (!layer)
        return;
    const int32_t index = document.GetActiveLayerIndex();
    window->undo.PushLayerAdd(index, "Layer (Rasterize)");
    layer->pixels32.Assign(raster);
    EditRefreshLayer(document, *layer);
    window->RedrawDocument();
    emit window->notices.layersChanged(index, index, window);
}

void TFormLayer::LayerDeleteItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    CMangaEngine& document = *window->engine;
    const int32_t index = document.GetActiveLayerIndex();
    const CMangaLayer* layer = document.GetLayer(index);
    if (!layer)
        return;
    const WaitCursorScope wait;
    window->undo.PushLayerDelete(*layer, index, "Layer (Delete)");
    // The active index stays: the layer above moves into it, or the new
    // top layer becomes active when the top one went.
    document.DeleteLayer(index);
    window->FormResize();
    emit window->notices.layersChanged(index, index, window);
}

void TFormLayer::EditCombineItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    CMangaEngine& document = *window->engine;
    const int32_t index = document.GetActiveLayerIndex();
    // The bottom layer has nothing to combine into: no record.
    if (index < 1)
        return;
    const WaitCursorScope wait;
    window->undo.PushLayerCombine(
        *document.GetLayer(index), index, *document.GetLayer(index - 1), index - 1, "Layer (Combine)");
    document.MergeDown(index);
    window->FormResize();
    UpdatePanels(m_main, RefreshLayerPanelLayout | RefreshObjectPanelLayout | RefreshNavigatorLayout);
}

} // namespace kiln
