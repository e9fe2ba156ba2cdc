#pragma once
#include <cstdint>
#include <vector>

#include "util/CVector2.h"

namespace kiln {

class TEditContext;

// The shape commands the fill tools end in. On a raster layer each paints
// its shape with the colour at the opacity (0..255) into the active layer,
// "Fill (Rect)" and so on; on a vector layer each adds one object of its
// kind, "Add (Rect)". The fill settings (anti-aliasing, odd-even rule,
// round corners and their rate, line width) come from the handler's tool
// state, the angle of a raster shape from its view. Every command runs in
// the edit frame: refused while the engine is busy, and on a hidden or
// locked layer; a box or point that is not a finite number paints and adds
// nothing.

// Box commands: the box x, y, w, h in document pixels, whose centre is
// the shape's, and the shape's own size sw x sh, from which a raster
// shape in a turned view is built. A negative w or h is a drag towards
// smaller coordinates; the rectangle and the ellipse normalise it, the
// frame only reverses its corner order. A rectangle or ellipse of no area
// adds no vector object; a rectangular frame does.
void EditShapeRect(TEditContext& context, double x, double y, double w, double h, double sw, double sh, uint32_t colour,
    uint8_t opacity);
void EditShapeEllipse(TEditContext& context, double x, double y, double w, double h, double sw, double sh,
    uint32_t colour, uint8_t opacity);
void EditShapeRectFrame(TEditContext& context, double x, double y, double w, double h, double sw, double sh,
    uint32_t colour, uint8_t opacity);

// Point-list commands, on the caller's list of document points, which each
// empties before it returns unless the engine was busy. The polygon and
// the frame need 3 points, the line 2; a closing point equal to the first
// is dropped after that count.
void EditShapePolygon(TEditContext& context, std::vector<CVector2<double>>& points, uint32_t colour, uint8_t opacity);
void EditShapeLine(TEditContext& context, std::vector<CVector2<double>>& points, uint32_t colour, uint8_t opacity);
void EditShapeFrame(TEditContext& context, std::vector<CVector2<double>>& points, uint32_t colour, uint8_t opacity);

} // namespace kiln
