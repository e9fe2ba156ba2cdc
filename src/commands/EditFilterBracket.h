#pragma once
#include <string>

#include "engine/TChange.h"
#include "engine/fwd.h"
#include "util/NRECT.h"

namespace kiln {

class TEditContext;

// The undo bracket of a filter that writes straight into the active
// layer's tiles. EditFilterBegin records the area the filter may touch as
// one undo step under the filter's caption ("Filter (Gauss)"), before any
// pixel changes; the filter then writes inside that area; EditFilterEnd
// refreshes it and returns it as the change of the layer's pixels (by its
// index, where the layer's offset shows them). Both take the active layer and selection anew, so they
// must see the same ones. Neither tests the busy flag, the layer's
// visibility or lock: the filter's caller has done so. A vector layer
// makes both do nothing.
void EditFilterBegin(TEditContext& context, const std::string& caption);
TChange EditFilterEnd(TEditContext& context);

// The area a filter of the layer works on, in layer pixels: the whole
// tiles of the selection's mask moved by the layer's origin, unclipped,
// when the mask has a tile, else the whole layer (larger than the canvas
// too).
NRECT EditFilterArea(const CMangaLayer& layer, const CMangaSelect* selection);

} // namespace kiln
