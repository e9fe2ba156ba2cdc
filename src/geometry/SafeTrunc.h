#pragma once
#include <cstdint>

namespace kiln {

// Double-to-integer conversions for counts and pixels computed from outside
// geometry. A plain cast of NaN, an infinity or a value beyond the int range
// is undefined, and an unbounded count would loop or allocate without end, so
// every such conversion in the geometry goes through these.

// trunc(v) limited to lo..hi; NaN gives lo.
inline int ClampedTrunc(double v, int lo, int hi)
{
    if (!(v > lo)) {
        return lo;
    }
    if (v >= hi) {
        return hi;
    }
    return static_cast<int>(v);
}

// Pixel coordinates stay well inside int32 so that x + 1 and the widths of unions built
// from them cannot overflow.
constexpr int32_t kMaxPixelCoord = 1 << 29;

// trunc(v) limited to +-kMaxPixelCoord; false (out untouched) for NaN.
inline bool TruncPixel(double v, int32_t& out)
{
    if (v != v) {
        return false;
    }
    if (v <= -kMaxPixelCoord) {
        out = -kMaxPixelCoord;
    } else if (v >= kMaxPixelCoord) {
        out = kMaxPixelCoord;
    } else {
        out = static_cast<int32_t>(v);
    }
    return true;
}

} // namespace kiln
