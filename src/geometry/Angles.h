#pragma once
#include "util/CVector2.h"
#include "util/SmallMath.h"

namespace kiln {

// Direction angle in radians of the vector from b to a; 0 for coincident
// points. A template because stroke samples and plain points both carry x and
// y and both are measured with it.
template <typename P> double PointAngle(const P& a, const P& b)
{
    return SafeAtan2(a.y - b.y, a.x - b.x);
}

// Turning angle at b of the polyline a, b, c: 0 straight on, pi a full
// reversal. A zero-length leg counts as pointing along +x.
double TurnAngle(const CVector2<double>& a, const CVector2<double>& b, const CVector2<double>& c);

} // namespace kiln
