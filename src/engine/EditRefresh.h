#pragma once
#include <cstdint>

#include "engine/fwd.h"

namespace kiln {

// The post-edit refreshes every command and undo step ends with.

// After a pixel change of a layer rectangle (layer pixels): the layer's
// caches and the active layer's snapshot over it, the dirty rectangle (in
// canvas pixels), the modified flag and the layer's change stamp. The
// thumbnail over it is drawn at once, or when it is next read (undo and
// redo, CMangaLayer::UpdateRectThumbnailOnRead); LevelsPutBack: the same as
// OnRead, the mip levels already put back as kept (CMangaLayer::PutBackLevels).
// With either of those the snapshot's update is owed too
// (CMangaEngine::OweSnapshotRect).
enum class TThumbnailTime { Now, OnRead, LevelsPutBack };
void EditRefreshLayerRect(CMangaEngine& document, CMangaLayer& layer, int32_t x, int32_t y, int32_t w, int32_t h,
    TThumbnailTime thumbnail = TThumbnailTime::Now);
// After the whole layer changed: thumbnail resized and every cache rebuilt;
// with whole also the active layer's snapshot and the whole dirty page.
void EditRefreshLayerCaches(CMangaEngine& document, CMangaLayer& layer, bool whole);
void EditRefreshLayer(CMangaEngine& document, CMangaLayer& layer);
// After the whole layer was emptied: its caches emptied (nothing to
// rebuild), the active layer's snapshot, the whole page dirty, the
// modified flag and the change stamp.
void EditRefreshClearedLayer(CMangaEngine& document, CMangaLayer& layer);

// After a selection's mask changed (mask pixels = canvas pixels): its
// display caches, the active selection's snapshot and its change stamp.
// Rect: only the rectangle changed.
void EditRefreshSelectionRect(
    CMangaEngine& document, CMangaSelect& selection, int32_t x, int32_t y, int32_t w, int32_t h);
// Replaced: every set pixel of the new mask lies in the rectangle, so the
// caches are emptied before it is redrawn and the snapshot taken whole.
void EditRefreshSelectionReplaced(
    CMangaEngine& document, CMangaSelect& selection, int32_t x, int32_t y, int32_t w, int32_t h);
// Cleared: nothing selected any more. Filled: everything selected.
void EditRefreshSelectionCleared(CMangaEngine& document, CMangaSelect& selection);
void EditRefreshSelectionFilled(CMangaEngine& document, CMangaSelect& selection);

} // namespace kiln
