#pragma once
#include "util/CVector2.h"

#include <cmath>
#include <vector>

namespace kiln {

// A polyline or contour: points in drawing order, implicitly closed when it
// describes an outline.
using PointList = std::vector<CVector2<double>>;

// Copies [first, last) to dest and returns the position after the last point
// written. dest may lie before first inside the same array (erasing), never
// inside the range.
inline CVector2<double>* CopyVector2Range(
    const CVector2<double>* first, const CVector2<double>* last, CVector2<double>* dest)
{
    for (; first != last; ++first, ++dest) {
        *dest = *first;
    }
    return dest;
}

// Turns every point about the origin; a positive angle turns +x toward +y.
inline void RotatePoints(PointList& points, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (CVector2<double>& p : points) {
        const double x = p.x * c - p.y * s;
        const double y = p.x * s + p.y * c;
        p.x = x;
        p.y = y;
    }
}

// The centre of a point set: the mean of the x values and of the y values.
// False, with (0, 0), for no points.
inline bool VertexCentroid(const PointList& points, double& cx, double& cy)
{
    cx = 0.0;
    cy = 0.0;
    if (points.empty())
        return false;
    for (const CVector2<double>& p : points) {
        cx += p.x;
        cy += p.y;
    }
    cx /= static_cast<double>(points.size());
    cy /= static_cast<double>(points.size());
    return true;
}

} // namespace kiln
