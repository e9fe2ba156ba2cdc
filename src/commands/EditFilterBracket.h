#pragma once
#include <functional>
#include <string>

#include "engine/TChange.h"
#include "engine/fwd.h"
#include "util/NRECT.h"

namespace kiln {

class TEditContext;

// The undo bracket of a filter that writes straight into the active
// layer's tiles. EditFilterBracket records the area the filter may touch as
// one undo step under the filter's caption ("Filter (Cloud)"), runs the
// filter, which writes inside that area, and ends as EditFilterEnd does.
// The record is held aside until the filter is done: when memory was
// refused (util/FirstRefusal.h) before or while the filter wrote, the area
// is put back from it, nothing is recorded or refreshed, and the empty
// change comes back. A filter that holds its record itself (ApplyFilter)
// calls only EditFilterEnd, which refreshes the area and returns it as the
// change of the layer's pixels (by its index, where the layer's offset
// shows them). Both take the active layer and selection anew. Neither
// tests the busy flag, the layer's visibility or lock: the filter's caller
// has done so. A vector layer makes both do nothing (the filter does not
// run).
TChange EditFilterBracket(TEditContext& context, const std::string& caption, const std::function<void()>& filter);
TChange EditFilterEnd(TEditContext& context);

// The area a filter of the layer works on, in layer pixels: the whole
// tiles of the selection's mask moved by the layer's origin, unclipped,
// when the mask has a tile, else the whole layer (larger than the canvas
// too).
NRECT EditFilterArea(const CMangaLayer& layer, const CMangaSelect* selection);

} // namespace kiln
