#pragma once
#include <cstdint>
#include <vector>

#include "geometry/CStrokePoint.h"

namespace kiln {

class TEditContext;

// A straight line of the current brush from (x0, y0) to (x1, y1) (page
// pixels) on the active raster layer, drawn as a stroke of those two
// samples at full pressure: one undo step "Brush (Straight)". The live
// stroke is left empty with its smoothing window as it was. Refused
// silently while the engine is busy, without the context's live stroke and
// on a hidden or locked layer; a vector layer gets nothing.
void EditBrushStraight(TEditContext& context, double x0, double y0, double x1, double y1);

// A finished freehand stroke as a stroke object on the active vector
// layer: the points (document pixels with their pressure), the width of the
// current brush at full pressure with its minimum-width ratio and pressure
// flag, the colour at the opacity (0..255) and the brush anti-aliasing;
// one undo step "Add (Brush)", the object named "<n> 笔画". Refused
// silently while the engine is busy (the points stay); on a hidden,
// locked, raster or full layer nothing is made. Otherwise the points are
// emptied and the view redrawn.
void EditAddBrushStroke(TEditContext& context, std::vector<CStrokePoint>& points, uint32_t colour, uint8_t opacity);

} // namespace kiln
