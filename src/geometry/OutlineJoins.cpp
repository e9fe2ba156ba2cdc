#include "geometry/OutlineJoins.h"

#include "util/CLine.h"

#include <cmath>

namespace kiln {

namespace {

// Below this sine of the angle between two edges they count as parallel. Two
// offset lines that are parallel in exact arithmetic (collinear points on a
// slant) come out of the rounding with slopes a few units in the last place
// apart, and their "crossing" then lands anywhere along them, thousands of
// pixels off. A genuine turn this small moves a mitre by under a billionth
// of the offset, so taking the straight-on point loses nothing.
constexpr double kParallelSine = 1e-9;

CVector2<double> Moved(const CVector2<double>& p, const CVector2<double>& n, double h)
{
    return { p.x + h * n.x, p.y + h * n.y };
}

bool NearlyParallel(const CVector2<double>& a, const CVector2<double>& b)
{
    const bool zero = (a.x == 0.0 && a.y == 0.0) || (b.x == 0.0 && b.y == 0.0);
    // A zero-length edge has no direction; its collapsed offset line goes to
    // the line intersection, which knows how to treat a single point.
    return !zero && std::fabs(a.x * b.y - a.y * b.x) <= kParallelSine;
}

} // namespace

OutlineEdge MakeOutlineEdge(const CVector2<double>& a, const CVector2<double>& b, double cosA, double sinA)
{
    OutlineEdge e;
    e.dir = CVector2<double>(b.x - a.x, b.y - a.y);
    const double squared = e.dir.x * e.dir.x + e.dir.y * e.dir.y;
    if (squared != 0.0) {
        const double length = std::sqrt(squared);
        if (length != 0.0) {
            e.dir.x /= length;
            e.dir.y /= length;
        }
    }
    e.normal.x = e.dir.x * cosA - e.dir.y * sinA;
    e.normal.y = e.dir.x * sinA + e.dir.y * cosA;
    return e;
}

CVector2<double> MitreJoin(const CVector2<double>& prev, const CVector2<double>& p, const CVector2<double>& next,
    const OutlineEdge& in, const OutlineEdge& out, double h)
{
    const CVector2<double> straight = Moved(p, in.normal, h);
    if (NearlyParallel(in.dir, out.dir)) {
        return straight;
    }
    const CVector2<double> a0 = Moved(prev, in.normal, h);
    const CVector2<double> b0 = Moved(p, out.normal, h);
    const CVector2<double> b1 = Moved(next, out.normal, h);
    const CLine l1(a0.x, a0.y, straight.x, straight.y);
    const CLine l2(b0.x, b0.y, b1.x, b1.y);
    CVector2<double> q;
    return l1.Intersect(l2, q) ? q : straight;
}

} // namespace kiln
