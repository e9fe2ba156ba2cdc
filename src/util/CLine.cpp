/*
 * Plane geometry on a line given by two points: crossings, nearest points and a test against the
 * segment's ends. Crossings and nearest points use the slope form y = m * x + c, which cannot
 * express a vertical line. Both methods therefore settle the axis-parallel cases first and reach
 * the general formula only for oblique lines.
 */
#include "util/CLine.h"

#include <cmath>

#include "util/SmallMath.h"

namespace kiln {

namespace {

double Slope(const CVector2<double>& a, const CVector2<double>& b)
{
    return (b.y - a.y) / (b.x - a.x);
}

CVector2<double> Difference(const CVector2<double>& a, const CVector2<double>& b)
{
    return CVector2<double>(a.x - b.x, a.y - b.y);
}

double Dot(const CVector2<double>& a, const CVector2<double>& b)
{
    return a.x * b.x + a.y * b.y;
}

CVector2<double> UnitDifference(const CVector2<double>& a, const CVector2<double>& b)
{
    CVector2<double> d = Difference(a, b);
    d.SetLength(1.0);
    return d;
}

} // namespace

void CLine::Set(double x0, double y0, double x1, double y1)
{
    p0 = CVector2<double>(x0, y0);
    p1 = CVector2<double>(x1, y1);
}

void CLine::Set(const CVector2<double>& a, const CVector2<double>& b)
{
    p0 = a;
    p1 = b;
}

CVector2<double> CLine::XAtY(const CVector2<double>& a, const CVector2<double>& b, double y)
{
    // For the line (0,0) to (4,2) and y = 1 the slope is 0.5, so x is 0 + 1 / 0.5 = 2.
    return CVector2<double>(a.x + (y - a.y) / Slope(a, b), y);
}

CVector2<double> CLine::YAtX(const CVector2<double>& a, const CVector2<double>& b, double x)
{
    return CVector2<double>(x, a.y + (x - a.x) * Slope(a, b));
}

bool CLine::Intersect(const CLine& other, CVector2<double>& out) const
{
    const CVector2<double>& a0 = p0;
    const CVector2<double>& b0 = other.p0;
    // The exits below are ordered so that Slope is never taken of a vertical line, nor divided by
    // for a horizontal one.
    if (IsHorizontal()) {
        if (other.IsVertical()) {
            out = CVector2<double>(b0.x, a0.y);
            return true;
        }
        if (other.IsHorizontal())
            return false;
        out = XAtY(other.p0, other.p1, a0.y);
        return true;
    }
    if (IsVertical()) {
        if (other.IsHorizontal()) {
            out = CVector2<double>(a0.x, b0.y);
            return true;
        }
        if (other.IsVertical())
            return false;
        out = YAtX(other.p0, other.p1, a0.x);
        return true;
    }
    if (other.IsHorizontal()) {
        out = XAtY(p0, p1, b0.y);
        return true;
    }
    if (other.IsVertical()) {
        out = YAtX(p0, p1, b0.x);
        return true;
    }
    const double m1 = Slope(p0, p1);
    const double m2 = Slope(other.p0, other.p1);
    // Parallel oblique lines have no crossing, just like parallel horizontal
    // or vertical ones; inventing a point on the y axis would snap to nowhere.
    if (m1 == m2)
        return false;
    // Setting m1 * x + c1 equal to m2 * x + c2 gives x. For y = x and y = 4 - x that is (4 - 0) /
    // (1 + 1) = 2, and y is 2 as well.
    const double c1 = a0.y - m1 * a0.x;
    const double c2 = b0.y - m2 * b0.x;
    out.x = (c2 - c1) / (m1 - m2);
    out.y = c1 + m1 * out.x;
    return true;
}

void CLine::ClosestPoint(const CVector2<double>& point, double& distance, double& footX, double& footY) const
{
    // Two equal points satisfy both tests, so this case must come before the horizontal one, which
    // would put the foot at point.x.
    if (IsHorizontal() && IsVertical()) {
        distance = 0.0;
        footX = p0.x;
        footY = p0.y;
        return;
    }
    if (IsHorizontal()) {
        distance = std::fabs(p0.y - point.y);
        footX = point.x;
        footY = p0.y;
        return;
    }
    if (IsVertical()) {
        distance = std::fabs(p0.x - point.x);
        footX = p0.x;
        footY = point.y;
        return;
    }
    const double m = Slope(p0, p1);
    // A slope that underflowed to 0 must not turn the perpendicular infinite.
    const double k = m != 0.0 ? -1.0 / m : 1.0;
    const double c = p0.y - m * p0.x;
    // Crosses the line with its perpendicular through point. For (0,0) to (4,4) and point (4,0), m
    // is 1, k is -1 and c is 0, so the foot is (2,2) and the distance about 2.83.
    footX = m != k ? ((point.y - k * point.x) - c) / (m - k) : 0.0;
    footY = c + m * footX;
    distance = VectorLength(point.x - footX, point.y - footY);
}

bool CLine::ProjectsOntoSegment(const CVector2<double>& point) const
{
    const CVector2<double> u = UnitDifference(point, p0);
    const CVector2<double> v = UnitDifference(p1, p0);
    const CVector2<double> s = UnitDifference(point, p1);
    const CVector2<double> t = UnitDifference(p0, p1);
    // Neither end may see the point at more than a right angle to the segment. For (0,0) to (10,0)
    // and point (12,5) the first product is positive but the second negative, so the foot lies
    // beyond p1.
    return Dot(u, v) >= 0.0 && Dot(s, t) >= 0.0;
}

} // namespace kiln
