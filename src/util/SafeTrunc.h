#pragma once
#include <cstdint>
#include <type_traits>

namespace kiln {

// Double-to-integer conversions for values computed from outside input
// (document coordinates, transforms, lengths). A plain cast of NaN, an
// infinity or a value beyond the integer's range is undefined, and an
// unbounded count would loop or allocate without end, so every such
// conversion goes through these.

// trunc(v) limited to lo..hi; NaN gives lo. Int is int unless named
// (ClampedTrunc<int64_t>(...)). lo and hi must be exactly representable as
// doubles.
template <typename Int = int>
inline Int ClampedTrunc(double v, std::type_identity_t<Int> lo, std::type_identity_t<Int> hi)
{
    if (!(v > static_cast<double>(lo))) {
        return lo;
    }
    if (v >= static_cast<double>(hi)) {
        return hi;
    }
    return static_cast<Int>(v);
}

// Pixel coordinates stay well inside int32 so that x + 1 and the widths of
// unions built from them cannot overflow.
constexpr int32_t kMaxPixelCoord = 1 << 29;

// trunc(v) limited to +-kMaxPixelCoord; NaN gives -kMaxPixelCoord, a point
// off every canvas.
inline int32_t TruncCoord(double v)
{
    return ClampedTrunc<int32_t>(v, -kMaxPixelCoord, kMaxPixelCoord);
}

// trunc(v) limited to +-kMaxPixelCoord; false (out untouched) for NaN, which
// a caller skips rather than pinning to an edge.
inline bool TruncPixel(double v, int32_t& out)
{
    if (v != v) {
        return false;
    }
    out = ClampedTrunc<int32_t>(v, -kMaxPixelCoord, kMaxPixelCoord);
    return true;
}

} // namespace kiln
