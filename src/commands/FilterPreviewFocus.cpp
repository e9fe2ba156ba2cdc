/*
 * Finds the layer point a preview opens on and turns a point into the pan that centres it.
 */
#include "commands/FilterPreviewFocus.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CImageTile.h"

namespace kiln {

IPOINT PaintBoxFocus(const CMangaEngine& document)
{
    const CMangaLayer* layer = document.GetActiveLayer();
    if (!layer)
        return {};
    const CMangaSelect* selection = document.GetActiveSelection();
    if (selection && selection->mask.HasAnyTile()) {
        const NRECT used = selection->mask.GetUsedRect();
        // The mask lies in page pixels, so the layer's offset comes off: bounds from 100, 50 wide,
        // with offset 20 give 105.
        return { used.x + used.width / 2 - layer->prop.ofsx, used.y + used.height / 2 - layer->prop.ofsy };
    }
    return layer->FirstTileCentre();
}

IPOINT PanToCentre(int32_t w, int32_t h, IPOINT point)
{
    return { w / 2 - point.x, h / 2 - point.y };
}

} // namespace kiln
