#pragma once
#include <cstdint>

namespace kiln {

// trunc(v) limited to lo..hi, NaN giving lo. Fill styles and polygon fills
// take coordinates from documents and transforms; a plain cast of NaN, an
// infinity or a value beyond the integer's range is undefined, so their
// double-to-integer conversions go through this. lo and hi must be exactly
// representable as doubles in the range they bound.
template <typename Int> inline Int ClampedTruncTo(double v, Int lo, Int hi)
{
    if (!(v > static_cast<double>(lo)))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return static_cast<Int>(v);
}

// a mod b in 0..b-1 for b > 0, negative a included.
inline int64_t PositiveModulo64(int64_t a, int64_t b)
{
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

} // namespace kiln
