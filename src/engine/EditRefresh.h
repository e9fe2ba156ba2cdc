#pragma once
#include <cstdint>

#include "engine/fwd.h"

namespace kiln {

// The post-edit refreshes every command and undo step ends with.

// After a pixel change of a layer rectangle (layer pixels): the layer's
// caches and the active layer's snapshot over it, the dirty rectangle (in
// canvas pixels), the modified flag and the layer's change stamp.
void EditRefreshLayerRect(CMangaEngine& document, CMangaLayer& layer, int32_t x, int32_t y, int32_t w, int32_t h);
// After the whole layer changed: thumbnail resized and every cache rebuilt;
// with whole also the active layer's snapshot and the whole dirty page.
void EditRefreshLayerCaches(CMangaEngine& document, CMangaLayer& layer, bool whole);
void EditRefreshLayer(CMangaEngine& document, CMangaLayer& layer);

} // namespace kiln
