#include "brush/TStrokePoint.h"

namespace kiln {

namespace {

// NaN fails both comparisons of a plain clamp and would pass through; here it
// lands on the lower end.
double ClampField(double v, double lo, double hi)
{
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

} // namespace

void TStrokePoint::Clamp(TStrokePoint& p)
{
    p.pressure = ClampField(p.pressure, 0.0, 1.0);
    p.azimuth = ClampField(p.azimuth, 0.0, 1.0);
    p.altitude = ClampField(p.altitude, -1.0, 1.0);
    p.twist = ClampField(p.twist, 0.0, 1.0);
}

} // namespace kiln
