#pragma once
#include <cstdint>

namespace kiln {

class CBitmapWindow;
class CShape;

// Rubber bands: outlines that follow the mouse while a shape is dragged out,
// drawn over the window's picture in black with a white twin one pixel
// beside, so they show on any background. They land in the window's
// overlay and stay until the picture under them is copied to the window
// again (or the overlay is cleared).

// A line, its white twin one pixel lower when the line is more horizontal
// than vertical, else one pixel to the right.
void DrawRubberLine(CBitmapWindow& window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Four rubber lines along the edges of the rectangle.
void DrawRubberRect(CBitmapWindow& window, int32_t x, int32_t y, int32_t w, int32_t h);
// The ellipse in the box; its white twin one pixel lower when the box is
// wider than tall, else one pixel to the right.
void DrawRubberEllipse(CBitmapWindow& window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The shape's points as an open polyline: in white at (trunc(x + 1),
// trunc(y + 1)), then in black one pixel up and left of that.
void DrawRubberShape(CBitmapWindow& window, const CShape& shape);

} // namespace kiln
