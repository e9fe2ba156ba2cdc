#pragma once
#include <cstdint>

#include "geometry/PointList.h"
#include "util/NRECT.h"

namespace kiln {

class TEditContext;
class CShape;

// How a shape selection combines with the selection there is: a new
// selection, the shape added, or the shape taken away.
enum class TSelectMode : uint8_t { New = 0, Add = 1, Subtract = 2 };

// The rectangle and ellipse selections. (x, y, w, h) is the dragged box in
// document pixels, either way round; (sw, sh) the size of the shape in the
// view, which is turned about the box centre when the view is (otherwise
// sw = w, sh = h). Anti-aliasing and round corners come from the tool
// state. A box without size in both forms (a click) clears the selection
// when there is one, through EditSelectClear; so does a plain rectangle
// wholly off the canvas. The undo step is "Select (Rect)", "Select
// (+Rect)", "Select (-Rect)" and likewise "Ellipse". Nothing happens while
// the engine is busy or for a box that is not a number.
void EditSelectRect(
    TEditContext& context, double x, double y, double w, double h, double sw, double sh, TSelectMode mode);
void EditSelectEllipse(
    TEditContext& context, double x, double y, double w, double h, double sw, double sh, TSelectMode mode);
// The polygon and lasso selection through the caller's points, filled by
// the tool state's odd-even or non-zero rule, as a smooth closed curve
// with round corners on. Fewer than 3 points select nothing (a new
// selection is then empty) but still record the step. The points are
// emptied on every way out but the busy refusal.
void EditSelectPolygon(TEditContext& context, CShape& points, TSelectMode mode);

// The box made positive, truncated to whole pixels and clipped to the
// width x height canvas; false (box unchanged) when nothing is left.
bool ClipBoxToCanvas(int32_t width, int32_t height, double& x, double& y, double& w, double& h);
// The pixels of the points, one pixel wider on every side; null for none.
NRECT PolygonBounds(const PointList& points);

} // namespace kiln
