#pragma once
#include "engine/TChange.h"

namespace kiln {

class TEditContext;

// "Layer Edit (Mirror)" and "Layer Edit (Upside Down)": the active layer
// flipped left-right or top-bottom within its own frame (its offset kept),
// or only the bounding rectangle of a rectangular or whole-canvas
// selection, taken into layer pixels; on a vector layer the selected
// objects flip about the canvas, unrecorded (the object panel records the
// layer first). Refused (0, nothing changed or recorded) while the page is
// busy, without a layer and under a selection of any other shape; after a
// change the layer panel, navigator layout and page redraw are stale. A
// rectangle's flip that memory refuses part of the way (its ink moving
// into tiles not yet made) leaves the layer, the history and the page's
// modified state as they were, and the empty change.
TChange EditLayerMirror(TEditContext& context);
TChange EditLayerUpsideDown(TEditContext& context);

} // namespace kiln
