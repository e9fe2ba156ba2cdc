#include "commands/EditFilterBracket.h"

#include "commands/EditChange.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"

namespace kiln {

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

void EditFilterBegin(TEditContext& context, const std::string& caption)
{
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || !context.undo)
        return;
    const NRECT area = EditFilterArea(*layer, document->GetActiveSelection());
    const int32_t index = document->GetActiveLayerIndex();
    switch (layer->kind) {
    case TLayerKind::Bits32:
        context.undo->PushPixels32(layer->pixels32, area, index, caption);
        break;
    case TLayerKind::Bits8:
        context.undo->PushPixels8(layer->pixels8, area, index, caption);
        break;
    case TLayerKind::Bits1:
        context.undo->PushPixels1(layer->pixels1, area, index, caption);
        break;
    case TLayerKind::Vector:
        break;
    }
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
