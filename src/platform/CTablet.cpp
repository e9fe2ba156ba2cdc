#include "platform/CTablet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiln {

namespace {

// Not-a-number and infinities become `fallback`; everything else is held
// to [lo, hi].
double Bounded(double v, double lo, double hi, double fallback)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// A fraction of a turn, wrapped into [0, 1).
double TurnFraction(double degrees)
{
    double f = std::fmod(degrees, 360.0) / 360.0;
    if (f < 0.0)
        f += 1.0;
    return f >= 1.0 ? 0.0 : f;
}

constexpr double kMaxTilt = 90.0;

} // namespace

bool CTablet::Open(int /*mappingMode*/)
{
    open = StylusListed();
    return open;
}

bool CTablet::HandleMessage(const TTabletEvent& event)
{
    if (!open)
        return false;
    using Kind = TTabletEvent::Kind;
    if (event.kind == Kind::EnterProximity || event.kind == Kind::LeaveProximity) {
        inProximity = event.kind == Kind::EnterProximity;
        return true;
    }

    x = Bounded(event.x, -1e9, 1e9, 0.0);
    y = Bounded(event.y, -1e9, 1e9, 0.0);
    pressure = Bounded(event.pressure, 0.0, 1.0, 0.0);
    if (pressure > 0.0)
        inProximity = true;

    // The pen leans along (tan xTilt, tan yTilt) on the tablet; its height
    // above the tablet per unit of lean gives the altitude. An upright pen
    // leans nowhere: azimuth 0.
    constexpr double kRad = std::numbers::pi / 180.0;
    const double tx = std::tan(Bounded(event.xTilt, -kMaxTilt, kMaxTilt, 0.0) * kRad);
    const double ty = std::tan(Bounded(event.yTilt, -kMaxTilt, kMaxTilt, 0.0) * kRad);
    const double lean = std::hypot(tx, ty);
    azimuth = lean > 0.0 ? TurnFraction(std::atan2(tx, -ty) / kRad) : 0.0;
    const double up = std::atan2(1.0, lean) / (std::numbers::pi / 2.0);
    altitude = event.pointer == TTabletEvent::Pointer::Eraser ? -up : up;
    twist = std::isfinite(event.rotation) ? TurnFraction(event.rotation) : 0.0;
    return true;
}

} // namespace kiln
