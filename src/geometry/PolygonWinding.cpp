#include "geometry/PolygonWinding.h"

namespace kiln {

int PolygonOrientation(const PointList& polygon)
{
    const size_t n = polygon.size();
    if (n < 3) {
        return 0;
    }
    // Twice the signed area, summed about the first point so that the
    // products stay small for a polygon far from the origin.
    const CVector2<double>& o = polygon[0];
    double twiceArea = 0.0;
    for (size_t i = 1; i + 1 < n; ++i) {
        const double ax = polygon[i].x - o.x;
        const double ay = polygon[i].y - o.y;
        const double bx = polygon[i + 1].x - o.x;
        const double by = polygon[i + 1].y - o.y;
        twiceArea += ax * by - ay * bx;
    }
    // With y downward a positive sum runs clockwise on screen.
    if (twiceArea > 0.0) {
        return -1;
    }
    if (twiceArea < 0.0) {
        return 1;
    }
    return 0;
}

} // namespace kiln
