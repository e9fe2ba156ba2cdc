/*
 * Turns segments and polylines into outline polygons by moving points sideways along edge normals.
 * Every normal comes from RightNormalEdge, so all figures agree on which side is the right. The
 * single-segment figures need one normal, while the polyline keeps one per segment and mitres
 * neighbouring ones together at inner points.
 */
#include "geometry/CShape.h"

#include "geometry/OutlineJoins.h"

#include <cmath>
#include <numbers>

namespace kiln {

namespace {

// The right-hand normal of every line figure: the direction turned by +pi/2.
OutlineEdge RightNormalEdge(const CVector2<double>& a, const CVector2<double>& b)
{
    const double quarter = std::numbers::pi / 2.0;
    return MakeOutlineEdge(a, b, std::cos(quarter), std::sin(quarter));
}

OutlineEdge RightNormalEdge(double x0, double y0, double x1, double y1)
{
    return RightNormalEdge(CVector2<double>(x0, y0), CVector2<double>(x1, y1));
}

} // namespace

void CShape::SetTaperedLine(double x0, double y0, double halfWidth0, double x1, double y1, double halfWidth1)
{
    const CVector2<double> n = RightNormalEdge(x0, y0, x1, y1).normal;
    ResetPoints();
    points.reserve(4);
    // The start is crossed from right to left and the end from left to right, so the sides do not
    // cross. From (0, 0) to (10, 0) with half-widths 2 and 1 the points are about (0, 2), (0, -2),
    // (10, -1), (10, 1).
    points.emplace_back(x0 + halfWidth0 * n.x, y0 + halfWidth0 * n.y);
    points.emplace_back(x0 - halfWidth0 * n.x, y0 - halfWidth0 * n.y);
    points.emplace_back(x1 - halfWidth1 * n.x, y1 - halfWidth1 * n.y);
    points.emplace_back(x1 + halfWidth1 * n.x, y1 + halfWidth1 * n.y);
}

void CShape::SetWedge(double x0, double y0, double x1, double y1, double halfWidth)
{
    const CVector2<double> n = RightNormalEdge(x0, y0, x1, y1).normal;
    ResetPoints();
    points.reserve(3);
    points.emplace_back(x0 + halfWidth * n.x, y0 + halfWidth * n.y);
    points.emplace_back(x0 - halfWidth * n.x, y0 - halfWidth * n.y);
    points.emplace_back(x1, y1);
}

void CShape::SetKite(double x0, double y0, double x1, double y1, double halfWidth, double t)
{
    const CVector2<double> n = RightNormalEdge(x0, y0, x1, y1).normal;
    // The fraction is not clamped: 0.25 on a run from 0 to 10 gives 2.5, and values outside 0..1
    // put the widest part beyond the segment.
    const double mx = x0 + (x1 - x0) * t;
    const double my = y0 + (y1 - y0) * t;
    ResetPoints();
    points.reserve(4);
    points.emplace_back(x0, y0);
    points.emplace_back(mx + halfWidth * n.x, my + halfWidth * n.y);
    points.emplace_back(x1, y1);
    points.emplace_back(mx - halfWidth * n.x, my - halfWidth * n.y);
}

void CShape::SetPolylineOutline(const PointList& polyline, double width)
{
    const size_t n = polyline.size();
    // Also keeps n - 1 and n - 2 below from wrapping round, as they are unsigned.
    if (n < 2) {
        return;
    }
    // One normal per segment, shared by the two sides and both joins.
    std::vector<OutlineEdge> edges(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        edges[i] = RightNormalEdge(polyline[i], polyline[i + 1]);
    }

    ResetPoints();
    // Sized in full rather than reserved, because the second side is written by index from the
    // back.
    points.assign(2 * n, CVector2<double>());
    for (int side = 0; side < 2; ++side) {
        // The negative sign moves the same normals to the left-hand side.
        const double h = (side == 0 ? width : -width) * 0.5;
        for (size_t i = 0; i < n; ++i) {
            const CVector2<double>& p = polyline[i];
            CVector2<double> q;
            // An end point has only one edge, so it moves straight along that normal, which makes
            // the square end.
            if (i == 0) {
                q = CVector2<double>(p.x + h * edges[0].normal.x, p.y + h * edges[0].normal.y);
            } else if (i == n - 1) {
                const CVector2<double>& e = edges[n - 2].normal;
                q = CVector2<double>(p.x + h * e.x, p.y + h * e.y);
            } else {
                q = MitreJoin(polyline[i - 1], p, polyline[i + 1], edges[i - 1], edges[i], h);
            }
            // With n = 3 the right side fills 0, 1, 2 and the left side 5, 4, 3. The two offsets
            // of the last point are thus neighbours, and the outline closes across the start.
            points[side == 0 ? i : 2 * n - 1 - i] = q;
        }
    }
}

} // namespace kiln
