/*
 * Stretches a box just enough to cover one more point.
 */
#include "util/DRECT.h"

namespace kiln {

void DRECT::AddPoint(double px, double py)
{
    if (IsEmpty()) {
        x = px;
        y = py;
        width = height = 0.0;
        return;
    }
    if (px < x) {
        // Width grows before x moves: x 5, width 2, px 3 gives 4.
        width = x - px + width;
        x = px;
    }
    if (py < y) {
        height = y - py + height;
        y = py;
    }
    if (x + width < px)
        width = px - x;
    if (y + height < py)
        height = py - y;
}

} // namespace kiln
