#include "engine/EditRefresh.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"

namespace kiln {

void EditRefreshLayerRect(CMangaEngine& document, CMangaLayer& layer, int32_t x, int32_t y, int32_t w, int32_t h)
{
    layer.UpdateRect(x, y, w, h);
    if (&layer == document.GetActiveLayer())
        document.UpdateSnapshotRect(x, y, w, h);
    document.AddDirtyRect(x + layer.prop.ofsx, y + layer.prop.ofsy, w, h);
    document.SetModified();
    layer.MarkChanged();
}

void EditRefreshLayerCaches(CMangaEngine& document, CMangaLayer& layer, bool whole)
{
    layer.ResizeThumbnail();
    layer.ClearThumbnail();
    layer.UpdateAllCaches();
    if (whole) {
        document.SnapshotActiveLayer();
        document.SetAllDirty();
    }
    document.SetModified();
    layer.MarkChanged();
}

void EditRefreshLayer(CMangaEngine& document, CMangaLayer& layer)
{
    EditRefreshLayerCaches(document, layer, true);
}

} // namespace kiln
