#pragma once
#include "util/CVector2.h"

#include <cmath>

namespace kiln {

// Lengths and rescaling of 2-D vectors that stay finite for any finite input.
// Curve points come from documents and scripts, so coordinates may be huge
// (squaring them overflows) or tiny (squaring underflows); the plain square
// root serves the usual range and hypot takes over outside it.

inline double VectorNorm(double x, double y)
{
    const double squared = x * x + y * y;
    if (squared > 1e-300 && squared < 1e300) {
        return std::sqrt(squared);
    }
    return std::hypot(x, y);
}

// v scaled to length h (h >= 0) keeping its direction; a zero vector stays
// zero, and h = 0 gives the zero vector.
inline CVector2<double> WithLength(const CVector2<double>& v, double h)
{
    if (h == 0.0) {
        return {};
    }
    const double len = VectorNorm(v.x, v.y);
    if (len == 0.0) {
        return v;
    }
    const double scale = h / len;
    return { v.x * scale, v.y * scale };
}

} // namespace kiln
