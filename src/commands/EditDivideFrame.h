#pragma once
#include <cstdint>

#include "engine/TChange.h"

namespace kiln {

class TEditContext;

// The first rectangular panel frame of the active vector layer whose
// rectangle holds the canvas point (right and bottom edges excluded): its
// index, true. False, index -1, on a raster layer or off every frame.
bool EditFindFrameAt(TEditContext& context, int32_t x, int32_t y, int32_t& index);

// "Div Frame": the panel frame under the point cut across at row y
// (horizontal) or down at column x into two, a gutter of the page
// settings' frame margins apart (millimetres or pixels; an odd pixel
// gutter gives the first part the odd pixel less). The copy goes into the
// list just below the frame. Refused, nothing recorded, while the page is
// busy, off every frame or when a part would be under one pixel inside
// its lines; a full layer records the step and changes nothing else but
// the choice of objects. Memory refused on the way leaves the layer and
// the history as they were, and the empty change. Returns what changed:
// the layer's objects and its picture, by the layer's index.
TChange EditDivideFrame(TEditContext& context, int32_t x, int32_t y, bool horizontal);

// "Div Frame": the panel frame under the point divided into rows x
// columns cells from its top-left corner, gapX and gapY apart (unit 0
// millimetres, 1 pixels); what the division leaves over stays empty at the
// right and bottom. The frame becomes the top-left cell and each other cell
// a copy inserted at the frame's old index, so the frame ends
// rows x columns - 1 places higher. Refused, nothing recorded, without
// rows or columns or when a cell would be under one pixel; cells that no
// longer fit in a full layer are left out. Returns what changed, as the
// division in two does.
TChange EditDivideFrameGrid(TEditContext& context, int32_t x, int32_t y, int32_t rows, int32_t columns, int32_t gapX,
    int32_t gapY, int32_t unit);

} // namespace kiln
