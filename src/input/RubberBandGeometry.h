#pragma once
#include <cstdint>

#include "util/CVector2.h"

namespace kiln {

class CImage32;

// A rubber band's box from its start s and end e (window points): the
// corner and the signed sides, squared to the larger side when square, and
// spread around s when centre.
struct TBandBox {
    CVector2<double> origin;
    double dx = 0.0;
    double dy = 0.0;
};
TBandBox BandBox(CVector2<double> s, CVector2<double> e, bool square, bool centre);

// A line into a 32-bit image with a shadow line one pixel beside it (below
// for a mostly horizontal line, else right), both at alpha.
void DrawShadowedLine(
    CImage32& image, double x0, double y0, double x1, double y1, uint32_t colour, uint32_t shadow, uint8_t alpha);

} // namespace kiln
