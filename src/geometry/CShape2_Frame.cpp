#include "geometry/CShape2.h"

#include "geometry/OutlineJoins.h"
#include "geometry/PolygonWinding.h"

#include <cmath>
#include <numbers>

namespace kiln {

void CShape2::SetFrameOutline(const PointList& polyline, double width, bool inside)
{
    InitContours();
    contours.resize(2);
    const size_t n = polyline.size();
    if (n == 0) {
        return;
    }

    // Normals turned by +pi/2 point to the right of the direction of travel
    // on screen, which is the inside of a clockwise outline; a
    // counter-clockwise one turns them the other way. A polygon without area
    // keeps the right-hand side.
    const bool counterClockwise = PolygonOrientation(polyline) == 1;
    const double angle = (counterClockwise == inside ? -1.0 : 1.0) * (std::numbers::pi / 2.0);
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);

    // Edge i runs from point i to point i + 1, the last one back to point 0.
    std::vector<OutlineEdge> edges(n);
    for (size_t i = 0; i < n; ++i) {
        edges[i] = MakeOutlineEdge(polyline[i], polyline[(i + 1) % n], cosA, sinA);
    }

    const double offsets[2] = { width, 0.0 };
    for (int side = 0; side < 2; ++side) {
        PointList& out = contours[side];
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const size_t prev = (i + n - 1) % n;
            const size_t next = (i + 1) % n;
            out.push_back(MitreJoin(polyline[prev], polyline[i], polyline[next], edges[prev], edges[i], offsets[side]));
        }
    }
}

} // namespace kiln
