#include "geometry/CBezier.h"

#include "util/SmallMath.h"

namespace kiln {

double BezierArcLength(const CBezier& x, const CBezier& y, int n)
{
    double sum = 0.0;
    if (n <= 0) {
        return sum;
    }
    const double dt = 1.0 / n;
    double t = 0.0;
    // Each chord starts where the last one ended: t + dt and the next t are
    // the same sum, so the end point is carried over instead of evaluated twice.
    double a = x.Evaluate(t);
    double b = y.Evaluate(t);
    for (int k = 0; k < n; ++k) {
        const double c = x.Evaluate(t + dt);
        const double d = y.Evaluate(t + dt);
        sum += VectorLength(c - a, d - b);
        a = c;
        b = d;
        t += dt;
    }
    return sum;
}

void MakeCardinalSegment(const CVector2<double>& p0, const CVector2<double>& p1, const CVector2<double>& p2,
    const CVector2<double>& p3, CBezier* outX, CBezier* outY, double k)
{
    outX->Set(p1.x, p1.x + k * (p2.x - p0.x), p2.x - k * (p3.x - p1.x), p2.x);
    outY->Set(p1.y, p1.y + k * (p2.y - p0.y), p2.y - k * (p3.y - p1.y), p2.y);
}

} // namespace kiln
