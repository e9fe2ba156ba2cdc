/*
 * Measures the turn at b by comparing the directions of the two legs.
 */
#include "geometry/Angles.h"

#include <cmath>
#include <numbers>

namespace kiln {

double TurnAngle(const CVector2<double>& a, const CVector2<double>& b, const CVector2<double>& c)
{
    const double alpha = SafeAtan2(a.y - b.y, a.x - b.x);
    const double beta = SafeAtan2(b.y - c.y, b.x - c.x);
    double d = std::fabs(beta - alpha);
    // Legs at 170 and -170 degrees differ by 340; folding gives the real turn, 20.
    if (d >= std::numbers::pi) {
        d = 2.0 * std::numbers::pi - d;
    }
    return d;
}

} // namespace kiln
