#include "commands/EditFilterBracket.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "input/CMangaEvent.h"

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

void EditFilterBegin(CMangaEvent& event, const std::string& caption)
{
    CMangaEngine* document = event.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || !event.undo)
        return;
    const NRECT area = EditFilterArea(*layer, document->GetActiveSelection());
    const int32_t index = document->GetActiveLayerIndex();
    switch (layer->kind) {
    case TLayerKind::Bits32:
        event.undo->PushPixels32(layer->pixels32, area, index, caption);
        break;
    case TLayerKind::Bits8:
        event.undo->PushPixels8(layer->pixels8, area, index, caption);
        break;
    case TLayerKind::Bits1:
        event.undo->PushPixels1(layer->pixels1, area, index, caption);
        break;
    case TLayerKind::Vector:
        break;
    }
}

void EditFilterEnd(CMangaEvent& event)
{
    CMangaEngine* document = event.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || layer->IsVector())
        return;
    const NRECT area = EditFilterArea(*layer, document->GetActiveSelection());
    EditRefreshLayerRect(*document, *layer, area.x, area.y, area.width, area.height);
}

} // namespace kiln
