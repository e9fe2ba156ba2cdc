#pragma once
#include <cmath>

namespace kiln {

// Square and circle constraints of a drag: both values take the larger
// magnitude, each keeping its own sign, where zero counts as negative.
inline void SquareConstrainDelta(double& a, double& b)
{
    const double ma = std::fabs(a);
    const double mb = std::fabs(b);
    if (ma > mb)
        b = b > 0 ? ma : -ma;
    else
        a = a > 0 ? mb : -mb;
}

} // namespace kiln
