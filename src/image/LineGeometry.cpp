#include "image/LineGeometry.h"

#include <cmath>
#include <utility>

#include "util/SmallMath.h"

namespace kiln {

namespace {

// Clips the major coordinate a of a segment to lo..hi, moving the minor
// coordinate b along; the ends are ordered so a0 <= a1 first.
void ClipMajorAxis(double& a0, double& b0, double& a1, double& b1, double lo, double hi, bool& swapped)
{
    if (a1 < a0) {
        std::swap(a0, a1);
        std::swap(b0, b1);
        swapped = true;
    }
    const double m = a1 != a0 ? (b1 - b0) / (a1 - a0) : 0.0;
    if (a0 < lo) {
        b0 = b0 + (lo - a0) * m;
        a0 = lo;
    }
    if (a1 > hi) {
        b1 = b1 - (a1 - hi) * m;
        a1 = hi;
    }
}

} // namespace

bool ClipSegmentToRect(double& x0, double& y0, double& x1, double& y1, const NRECT& r, bool& swapped)
{
    swapped = false;
    // A NaN slips past every comparison below and an infinite end turns the
    // clipped point into NaN; either would reach the rasteriser's integer
    // conversions, so such a segment draws nothing.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    const double left = r.x;
    const double top = r.y;
    const double right = static_cast<double>(r.x) + r.width;
    const double bottom = static_cast<double>(r.y) + r.height;
    if ((x0 < left && x1 < left) || (y0 < top && y1 < top) || (x0 > right && x1 > right)
        || (y0 > bottom && y1 > bottom))
        return false;
    if (std::fabs(x0 - x1) > std::fabs(y0 - y1))
        ClipMajorAxis(x0, y0, x1, y1, left, right, swapped);
    else
        ClipMajorAxis(y0, x0, y1, x1, top, bottom, swapped);
    return true;
}

void TileRangeOfRect(const NRECT& r, int32_t& firstColumn, int32_t& firstRow, int32_t& columnCount, int32_t& rowCount)
{
    firstColumn = r.x / 128;
    firstRow = r.y / 128;
    // Widened so that a width near the int limit cannot overflow the rounding.
    columnCount = static_cast<int32_t>((static_cast<int64_t>(r.width) + 127) / 128 + 2);
    rowCount = static_cast<int32_t>((static_cast<int64_t>(r.height) + 127) / 128 + 2);
}

} // namespace kiln
