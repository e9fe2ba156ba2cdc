#pragma once
#include "util/CVector2.h"

namespace kiln {

// One coordinate of one cubic segment: a path segment is a pair of these, one
// for x and one for y, so every curve operation works per coordinate. A plain
// value; Evaluate extrapolates outside 0..1 because the outline builder walks a
// little past the segment ends.
class CBezier {
public:
    double p0 = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    double p3 = 0.0;

    CBezier() = default;

    void Set(double p0_, double c1_, double c2_, double p3_)
    {
        p0 = p0_;
        c1 = c1_;
        c2 = c2_;
        p3 = p3_;
    }

    // Exact comparison: only segments built straight (LineTo, MoveTo) count.
    bool IsStraight() const { return p0 == c1 && c2 == p3; }

    double Evaluate(double t) const
    {
        const double s = 1.0 - t;
        return s * s * s * p0 + 3.0 * t * s * s * c1 + 3.0 * t * t * s * c2 + t * t * t * p3;
    }

    void Offset(double d)
    {
        p0 += d;
        c1 += d;
        c2 += d;
        p3 += d;
    }
};

// Length of the segment (x, y) measured along n equal parameter steps; 0 when
// n is 0 or less. The parameter is accumulated step by step, which is what the
// chord counts of the flattening were tuned against.
double BezierArcLength(const CBezier& x, const CBezier& y, int n);

// The segment from p1 to p2 of a cardinal spline through p0..p3 with tension k.
void MakeCardinalSegment(const CVector2<double>& p0, const CVector2<double>& p1, const CVector2<double>& p2,
    const CVector2<double>& p3, CBezier* outX, CBezier* outY, double k);

} // namespace kiln
