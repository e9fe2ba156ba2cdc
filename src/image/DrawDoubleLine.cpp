/*
 * Thickens a line by drawing it twice, offset one pixel across its main direction; an exact
 * diagonal or a single point shifts right.
 */
#include "image/DrawDoubleLine.h"

#include "image/CImage32.h"

#include <cmath>

namespace kiln {

void DrawDoubleLine(CImage32& image, double x0, double y0, double x1, double y1, uint32_t colour, uint8_t opacity)
{
    image.DrawLine(x0, y0, x1, y1, colour, opacity);
    if (std::fabs(x0 - x1) > std::fabs(y0 - y1))
        image.DrawLine(x0, y0 + 1.0, x1, y1 + 1.0, colour, opacity);
    else
        image.DrawLine(x0 + 1.0, y0, x1 + 1.0, y1, colour, opacity);
}

} // namespace kiln
