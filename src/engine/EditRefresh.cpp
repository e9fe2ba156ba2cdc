/*
 * Brings what is derived from a layer or a selection mask back in step after its pixels have
 * changed. Each function updates the caches first, then the document's snapshot of the active
 * layer or selection, and stamps the object changed last. The layer functions also mark the
 * document modified; the selection ones call neither SetModified nor a dirty-area method
 * themselves.
 */
#include "engine/EditRefresh.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"

namespace kiln {

void EditRefreshLayerRect(
    CMangaEngine& document, CMangaLayer& layer, int32_t x, int32_t y, int32_t w, int32_t h, TThumbnailTime thumbnail)
{
    // Both deferred values take this branch; the last argument is true for OnRead and false for
    // LevelsPutBack, whose mip levels need no second rebuild.
    if (thumbnail != TThumbnailTime::Now)
        layer.UpdateRectThumbnailOnRead(x, y, w, h, thumbnail == TThumbnailTime::OnRead);
    else
        layer.UpdateRect(x, y, w, h);
    // The snapshot belongs to the active layer alone, so an edit of another layer must not write
    // into it.
    if (&layer == document.GetActiveLayer()) {
        // Undo and redo (a thumbnail left for the read) leave the
        // snapshot's update for the next stroke too.
        if (thumbnail != TThumbnailTime::Now)
            document.OweSnapshotRect(x, y, w, h);
        else
            document.UpdateSnapshotRect(x, y, w, h);
    }
    // Layer pixels become canvas pixels here: a rectangle at (10, 20) in a layer offset by (5, -3)
    // dirties the canvas from (15, 17), its size unchanged.
    document.AddDirtyRect(x + layer.prop.ofsx, y + layer.prop.ofsy, w, h);
    document.SetModified();
    layer.MarkChanged();
}

void EditRefreshLayerCaches(CMangaEngine& document, CMangaLayer& layer, bool whole)
{
    layer.ResizeThumbnail();
    layer.ClearThumbnail();
    layer.UpdateAllCaches();
    // Without whole, the snapshot and the dirty area stay as they were, while the modified flag
    // and the stamp are still set.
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

void EditRefreshClearedLayer(CMangaEngine& document, CMangaLayer& layer)
{
    layer.ClearAllCaches();
    document.SnapshotActiveLayer();
    document.SetAllDirty();
    document.SetModified();
    layer.MarkChanged();
}

void EditRefreshSelectionRect(
    CMangaEngine& document, CMangaSelect& selection, int32_t x, int32_t y, int32_t w, int32_t h)
{
    selection.UpdateRect(x, y, w, h);
    document.UpdateSelectionSnapshotRect(x, y, w, h);
    selection.MarkChanged();
}

void EditRefreshSelectionReplaced(
    CMangaEngine& document, CMangaSelect& selection, int32_t x, int32_t y, int32_t w, int32_t h)
{
    selection.ReplaceRect(x, y, w, h);
    document.SnapshotActiveSelection();
    selection.MarkChanged();
}

void EditRefreshSelectionCleared(CMangaEngine& document, CMangaSelect& selection)
{
    selection.ClearCaches();
    document.SnapshotActiveSelection();
    selection.MarkChanged();
}

void EditRefreshSelectionFilled(CMangaEngine& document, CMangaSelect& selection)
{
    selection.FillCaches();
    document.SnapshotActiveSelection();
    selection.MarkChanged();
}

} // namespace kiln
