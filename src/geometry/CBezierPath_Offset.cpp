// Points beside a path, along its normal: the raw material of stroke outlines.
#include "geometry/CBezierPath.h"

#include "geometry/VectorNorm.h"

namespace kiln {

namespace {

// Parameter step of the difference that stands in for the tangent.
constexpr double kTangentStep = 0.001;

bool IsPoint(const CBezier& b)
{
    return b.p0 == b.c1 && b.c1 == b.c2 && b.c2 == b.p3;
}

} // namespace

bool CBezierPath::OffsetPointAt(int i, double t, double d, double* x, double* y) const
{
    const int count = GetSegmentCount();
    if (i < 0 || i >= count) {
        return false;
    }
    // The very end of a segment is the start of the next one, and takes its
    // direction from there.
    if (t >= 1.0 && i + 1 < count) {
        ++i;
        t -= 1.0;
    }
    const CBezier& bx = m_x[i];
    const CBezier& by = m_y[i];
    const double px = bx.Evaluate(t);
    const double py = by.Evaluate(t);
    double dx = 0.0;
    double dy = 0.0;
    if (IsPoint(bx) && IsPoint(by)) {
        // A segment of zero length has no direction; evaluating it at two
        // parameters would give rounding noise, and a normal made from noise.
    } else if (i + 1 == count && t + kTangentStep > 1.0) {
        // Past the path's end the cubic is only an extrapolation, and one whose
        // end handle is zero (every straight last segment) turns straight back
        // there, which would flip the normal. Look back along the curve instead.
        dx = px - bx.Evaluate(t - kTangentStep);
        dy = py - by.Evaluate(t - kTangentStep);
    } else {
        dx = bx.Evaluate(t + kTangentStep) - px;
        dy = by.Evaluate(t + kTangentStep) - py;
    }
    // The tangent turned by +90 degrees; a zero tangent leaves the point on the curve.
    double nx = -dy;
    double ny = dx;
    const double len = VectorNorm(nx, ny);
    if (len != 0.0) {
        nx /= len;
        ny /= len;
    }
    *x = px + d * nx;
    *y = py + d * ny;
    return true;
}

} // namespace kiln
