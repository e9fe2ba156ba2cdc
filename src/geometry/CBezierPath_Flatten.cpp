// Flattening of paths into point lists, and the whole-path affine edits.
#include "geometry/CBezierPath.h"

#include "geometry/CShape2.h"
#include "util/SafeTrunc.h"

#include <cmath>

namespace kiln {

namespace {

// The 5-chord estimate is what every chord count is derived from.
constexpr int kLengthChords = 5;

// Mode 1 triples the count and every other mode leaves it alone. It runs after the clamp, so a
// tripled count can exceed kMaxFlattenSteps.
int ApplyPrecision(int mode, int n)
{
    return mode == 1 ? 3 * n : n;
}

} // namespace

int CBezierPath::GetFlattenSteps(int i) const
{
    // Up to a length of 40 the count stays at 5. Beyond that it is one step per 10 units, so it
    // first dips: 41 gives 4, 100 gives 10, and in precision mode 1 those become 12 and 30.
    const double len = GetSegmentLength(i, kLengthChords);
    int n = 5;
    if (len > 40.0) {
        n = ClampedTrunc(len * 0.1, 0, kMaxFlattenSteps);
    }
    return ApplyPrecision(m_precision, n);
}

int CBezierPath::GetFlattenStepsEx(int i, int defaultSteps) const
{
    const double len = GetSegmentLength(i, kLengthChords);
    int n = defaultSteps;
    // Negated so that a NaN length also ends up with a single step. Lengths from 4 to 15 keep
    // defaultSteps; 16 gives 3.
    if (!(len >= 4.0)) {
        n = 1;
    }
    if (len > 15.0) {
        n = ClampedTrunc(len * 0.2, 0, kMaxFlattenSteps);
    }
    // Replaces the count above: the step drops from 6 back to 3 just past 30,
    // which the outline builder's sampling was tuned with.
    if (len > 30.0) {
        n = ClampedTrunc(len * 0.1, 0, kMaxFlattenSteps);
    }
    return ApplyPrecision(m_precision, n);
}

void CBezierPath::FlattenSegment(int i, PointList& pts) const
{
    // A bad index adds nothing, not even a start point.
    if (i < 0 || i >= GetSegmentCount()) {
        return;
    }
    const CBezier& bx = m_x[i];
    const CBezier& by = m_y[i];
    // Only an empty list receives the start point. Otherwise the last point already in it is taken
    // as this segment's start, and a gap between the two becomes a straight edge.
    if (pts.empty()) {
        pts.emplace_back(bx.p0, by.p0);
    }
    if (bx.IsStraight() && by.IsStraight()) {
        pts.emplace_back(bx.p3, by.p3);
        return;
    }
    const int n = GetFlattenSteps(i);
    if (n > 1) {
        pts.reserve(pts.size() + static_cast<size_t>(n));
    }
    // Inner points only: n = 5 evaluates t = 0.2, 0.4, 0.6 and 0.8. The end comes from p3 itself,
    // so the next segment joins without rounding error.
    for (int k = 1; k < n; ++k) {
        const double t = static_cast<double>(k) / n;
        pts.emplace_back(bx.Evaluate(t), by.Evaluate(t));
    }
    pts.emplace_back(bx.p3, by.p3);
}

// Appends to what pts already holds and does not look at move-to segments, so sub-paths run
// together here; FlattenContours keeps them apart.
void CBezierPath::Flatten(PointList& pts) const
{
    const int count = GetSegmentCount();
    for (int i = 0; i < count; ++i) {
        FlattenSegment(i, pts);
    }
}

void CBezierPath::FlattenContours(CShape2& shape) const
{
    shape.contours.clear();
    // One contour is open from the start, so a path without segments yields one empty contour.
    shape.contours.emplace_back();
    const int count = GetSegmentCount();
    for (int i = 0; i < count; ++i) {
        if (IsMoveTo(i)) {
            // The move-to point itself arrives as the start of the next segment.
            shape.contours.emplace_back();
        } else {
            FlattenSegment(i, shape.contours.back());
        }
    }
}

void CBezierPath::Offset(double dx, double dy)
{
    for (CBezier& b : m_x) {
        b.Offset(dx);
    }
    for (CBezier& b : m_y) {
        b.Offset(dy);
    }
}

// The centre is the mean of all control points, not of the curve or its bounding box. A joint
// shared by two segments counts twice. X values 0, 10, 20, 30 have the mean 15 and end up at -15
// to 15.
void CBezierPath::MoveCenterToOrigin()
{
    if (m_x.empty()) {
        return;
    }
    double sx = 0.0;
    double sy = 0.0;
    for (const CBezier& b : m_x) {
        sx += b.p0;
        sx += b.c1;
        sx += b.c2;
        sx += b.p3;
    }
    for (const CBezier& b : m_y) {
        sy += b.p0;
        sy += b.c1;
        sy += b.c2;
        sy += b.p3;
    }
    const double values = 4.0 * static_cast<double>(m_x.size());
    Offset(-(sx / values), -(sy / values));
}

// Scales about the origin, so a path that lies elsewhere also moves; a negative factor mirrors it.
void CBezierPath::Scale(double sx, double sy)
{
    for (CBezier& b : m_x) {
        b.Set(b.p0 * sx, b.c1 * sx, b.c2 * sx, b.p3 * sx);
    }
    for (CBezier& b : m_y) {
        b.Set(b.p0 * sy, b.c1 * sy, b.c2 * sy, b.p3 * sy);
    }
}

void CBezierPath::Rotate(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Both results are worked out before either is stored, because ny still needs the old x.
    auto turn = [c, s](double& x, double& y) {
        const double nx = x * c - y * s;
        const double ny = x * s + y * c;
        x = nx;
        y = ny;
    };
    const size_t count = m_x.size();
    for (size_t i = 0; i < count; ++i) {
        CBezier& bx = m_x[i];
        CBezier& by = m_y[i];
        turn(bx.p0, by.p0);
        turn(bx.c1, by.c1);
        turn(bx.c2, by.c2);
        turn(bx.p3, by.p3);
    }
}

} // namespace kiln
