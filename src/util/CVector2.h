#pragma once
#include <cmath>

namespace kiln {

// A 2-D point or vector. Storage plus the one in-place operation the line
// geometry needs; the line operations themselves live in util/CLine.h.
template <typename T> struct CVector2 {
    T x {};
    T y {};

    CVector2() = default;
    CVector2(T x_, T y_)
        : x(x_)
        , y(y_)
    {
    }

    // Scales the vector to length |length| keeping its direction (a negative
    // length does not reverse it); 0 gives the zero vector, and a zero vector
    // stays zero whatever the length.
    void SetLength(T length)
    {
        if (length == 0) {
            x = y = T {};
            return;
        }
        const T squared = x * x + y * y;
        if (squared == 0)
            return;
        if (length == 1) {
            const T norm = std::sqrt(squared);
            x /= norm;
            y /= norm;
            return;
        }
        const T scale = std::sqrt(length * length / squared);
        x *= scale;
        y *= scale;
    }
};

} // namespace kiln
