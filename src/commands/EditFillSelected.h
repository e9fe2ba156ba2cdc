#pragma once
#include <cstdint>

#include "engine/TChange.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class TEditContext;

// The fill, border and clear of the selection: the active raster layer
// painted through the active selection's mask, at the layer's depth. Each
// records one undo step over the mask's whole 128 x 128 tiles (moved into
// the layer) before it paints, and refreshes that rectangle. Each answers
// the refresh of a changed layer, also on a vector layer, which it leaves
// alone; and 0, nothing recorded, while the engine is busy, without an
// active layer and on a hidden or locked one.

// "Fill (Selected)": the colour through the mask (a 32-bit layer with
// protectAlpha only tints its pixels); without a selection every pixel of
// the layer. 8-bit layers take the ink 255 - luminance, 1-bit layers set
// their bits where the mask reaches 128, whatever the colour.
TChange EditFillSelected(TEditContext& context, uint32_t colour);
// With the tool state's foreground colour.
TChange EditFillSelectedFore(TEditContext& context);

// "Fill (Border)": the colour along the selection's edge, width pixels
// wide, mode 0 inside it, 1 outside, 2 centred (out by the larger half).
// 32-bit layers are painted over transparent pixels too, protectAlpha or
// not. Also 0 without a selection, on a vector layer and for another mode.
// progress is handed to the widening and narrowing; a stop is not
// honoured, the band is painted from what they left.
TChange EditFillBorder(TEditContext& context, uint32_t colour, int mode, int32_t width, ProgressCallback progress);

// "Clear (Selected)": the mask erased out of the layer and the tiles left
// empty freed; without a selection every tile of the layer is freed.
TChange EditClearSelected(TEditContext& context);

} // namespace kiln
