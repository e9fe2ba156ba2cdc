#pragma once

namespace kiln {

class CMangaEvent;

// A straight line of the current brush from (x0, y0) to (x1, y1) (page
// pixels) on the active raster layer, drawn as a stroke of those two
// samples at full pressure: one undo step "Brush (Straight)". The live
// stroke is left empty with its smoothing window as it was. Refused
// silently while the engine is busy and on a hidden or locked layer; a
// vector layer gets nothing.
void EditBrushStraight(CMangaEvent& event, double x0, double y0, double x1, double y1);

} // namespace kiln
