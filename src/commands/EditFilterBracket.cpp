/*
 * Wraps a filter that writes directly into the active layer's tiles, so that its result is either
 * kept whole with one undo step or put back. The bracket fixes the area first, lets
 * WriteTilesWhole run the filter at the layer's depth, and goes on to the refresh and the returned
 * change only on success.
 */
#include "commands/EditFilterBracket.h"

#include "commands/CEditFrame.h"
#include "commands/EditChange.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "util/FirstRefusal.h"

namespace kiln {

// Unclipped, so the origin can be negative: a mask tile at canvas x 256 on a layer with ofsx 300
// gives x -44.
NRECT EditFilterArea(const CMangaLayer& layer, const CMangaSelect* selection)
{
    if (selection && selection->mask.HasAnyTile()) {
        NRECT area = selection->mask.GetWholeTileBounds();
        area.x -= layer.prop.ofsx;
        area.y -= layer.prop.ofsy;
        return area;
    }
    return NRECT(0, 0, layer.GetWidth(), layer.GetHeight());
}

TChange EditFilterBracket(TEditContext& context, const std::string& caption, const std::function<void()>& filter)
{
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || layer->IsVector())
        return {};
    // Without an undo store a refusal still needs the before-state.
    CMangaUndo scratch;
    CMangaUndo& undo = context.undo ? *context.undo : scratch;
    const NRECT area = EditFilterArea(*layer, document->GetActiveSelection());
    const int32_t index = document->GetActiveLayerIndex();
    // The record is held aside while the filter writes: a filter that lost
    // a buffer gets the area back from it and leaves no step.
    const CFirstRefusalScope refusals;
    bool whole = false;
    switch (layer->kind) {
    case TLayerKind::Bits32:
        whole = WriteTilesWhole(undo, index, layer->pixels32, area, caption, filter);
        break;
    case TLayerKind::Bits8:
        whole = WriteTilesWhole(undo, index, layer->pixels8, area, caption, filter);
        break;
    case TLayerKind::Bits1:
        whole = WriteTilesWhole(undo, index, layer->pixels1, area, caption, filter);
        break;
    case TLayerKind::Vector:
        break;
    }
    // EditFilterEnd looks up the layer and selection again and recomputes the area, so the filter
    // must leave the active layer, its offset and the selection as they were; otherwise the area
    // refreshed would differ from the one recorded.
    return whole ? EditFilterEnd(context) : TChange {};
}

TChange EditFilterEnd(TEditContext& context)
{
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || layer->IsVector())
        return {};
    const NRECT area = EditFilterArea(*layer, document->GetActiveSelection());
    EditRefreshLayerRect(*document, *layer, area.x, area.y, area.width, area.height);
    return LayerPixelsEdited(*layer, document->GetActiveLayerIndex(), area);
}

} // namespace kiln
