#pragma once
#include "util/CVector2.h"

namespace kiln {

// A line through two points, for snapping, overlays, line drawing and the
// mitred joins of shape outlines. Each operation says whether it treats the
// line as infinite or as the segment p0..p1. "Horizontal" and "vertical" compare the coordinates exactly, so a
// line whose two points coincide counts as both.
class CLine {
public:
    CVector2<double> p0;
    CVector2<double> p1;

    CLine() = default;
    CLine(double x0, double y0, double x1, double y1)
        : p0(x0, y0)
        , p1(x1, y1)
    {
    }

    void Set(double x0, double y0, double x1, double y1);
    void Set(const CVector2<double>& a, const CVector2<double>& b);

    // The point at height y (or at x) on the line through a and b. The line
    // must not be horizontal (or vertical): its slope is divided by.
    static CVector2<double> XAtY(const CVector2<double>& a, const CVector2<double>& b, double y);
    static CVector2<double> YAtX(const CVector2<double>& a, const CVector2<double>& b, double x);

    // Where the two infinite lines cross; false for parallel lines, which
    // have no single crossing.
    bool Intersect(const CLine& other, CVector2<double>& out) const;

    // Foot of the perpendicular from point onto the infinite line and the
    // distance to it. A line of two equal points has its foot at p0, distance 0.
    void ClosestPoint(const CVector2<double>& point, double& distance, double& footX, double& footY) const;

    // True when the foot of point lies on the segment p0..p1, ends included.
    bool ProjectsOntoSegment(const CVector2<double>& point) const;

private:
    bool IsHorizontal() const { return p0.y == p1.y; }
    bool IsVertical() const { return p0.x == p1.x; }
};

} // namespace kiln
