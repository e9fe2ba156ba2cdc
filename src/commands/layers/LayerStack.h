#pragma once
#include <cstdint>

#include "engine/TChange.h"
#include "engine/TLayerKind.h"

namespace kiln {

class TEditContext;

// The layer panel's edits of the page's layer stack. Each runs in the edit
// frame of the page, whether its layer is shown or locked (as the panel's
// menu allows), and is refused (the empty change, nothing recorded) while
// the page is busy. The change names the stack index the layer took, or
// had before it went; the caller says it and holds the wait cursor.
// Copy and combine are whole or not at all: when memory runs out for the
// record or the pixels, the page and the history stay as they were, the
// empty change comes back, and the refusal is noted for the caller's
// first-refusal scope (util/FirstRefusal.h), where it asks.

// "Layer Add (1bpp)", "(8bpp)", "(32bpp)", "(Vector)": a new empty layer
// above the active one, active. A full page (256 layers) takes no more.
// Adding a 1-bit layer leaves the modified flag alone (the undo record
// still makes closing ask); a vector layer lays the view out again.
TChange LayerAdd(TEditContext& context, TLayerKind kind);

// "Layer (Copy)": a copy of the active layer above it, active.
TChange LayerCopy(TEditContext& context);

// "Layer (Rasterize)": the active vector layer's objects drawn into a new
// 32-bit layer above it. Nothing for a raster layer or a full page.
TChange LayerRasterize(TEditContext& context);

// "Layer (Delete)": the active layer removed. The active index stays: the
// layer above moves into it, or the new top layer becomes active when the
// top one went.
TChange LayerDelete(TEditContext& context);

// "Layer (Combine)": the active layer drawn into the one below and
// removed. Nothing for the bottom layer.
TChange LayerCombine(TEditContext& context);

} // namespace kiln
