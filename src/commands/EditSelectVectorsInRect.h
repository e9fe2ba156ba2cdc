#pragma once
#include <cstdint>

namespace kiln {

class TEditContext;

// Chooses the objects of the active vector layer that a dragged box holds:
// the box (x, y, w, h) is in window pixels, negative sizes counted back
// from the corner. An object is inside once one vertex of its cached
// outline, placed by zoom and offset alone (a turned view is not turned
// back), lies inside the box, the right and bottom edges excluded. Mode 0
// chooses anew (nothing changes when no object is visible), 1 adds, 2
// toggles; when nothing is left chosen, the object with the vertex
// nearest the box's centre is chosen and made current. Not recorded for
// undo; nothing while the page is busy or on a raster or empty layer.
void EditSelectVectorsInRect(TEditContext& context, int32_t x, int32_t y, int32_t w, int32_t h, int mode);

} // namespace kiln
