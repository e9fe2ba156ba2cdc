#pragma once
#include <cstdint>

namespace kiln {

class CMangaVector;

// The geometry edits of a vector object that its layer and canvas ask for.
// None records undo or refreshes a panel.

// Moves the rectangle of box-placed kinds, the points, the stroke and the
// gradient ends of every fill layer by (dx, dy).
void MoveVectorObject(CMangaVector& object, double dx, double dy);
// Scales about the canvas origin, or with keepPosition about the object's
// own origin (the rectangle's corner, the points' top-left). An image
// changes its zoom, a text only its place; a point object without points
// is left as it is, fill layers included.
void ScaleVectorObject(CMangaVector& object, double sx, double sy, bool keepPosition);
// A canvas turn (0 quarter clockwise, 1 quarter anticlockwise, 2 mirror
// left-right, 3 mirror top-bottom, 4 half turn) on a canvas of width x
// height before the turn: points, stroke, rectangle, an image's raster,
// gradient ends and the list icon turn with it.
void TurnVectorObject(CMangaVector& object, int32_t kind, int32_t width, int32_t height);

} // namespace kiln
