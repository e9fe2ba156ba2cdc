// Smooth curves through placed points: open, closed, and open with corners.
#include "geometry/CBezierPath.h"

#include "geometry/Angles.h"
#include "geometry/VectorNorm.h"

#include <numbers>

namespace kiln {

namespace {

using Point = CVector2<double>;

// Handle factors per handle length (half the chord): open curves are drawn a
// little tighter than closed ones.
constexpr double kOpenFactor = 0.6;
constexpr double kClosedFactor = 0.7;

// A turn sharper than this loses the handles on both sides of the point.
constexpr double kHandleTurnLimit = std::numbers::pi / 4.0;
// A turn sharper than this makes the point a corner where the line thins.
constexpr double kCornerTurnLimit = 1.9198621771937625; // 110 degrees

// The end point e continued by one chord: the chord from its neighbour nb to
// e, turned by as much as the polyline turns at nb (measured against far).
// Turning the chord itself instead of rebuilding it from an angle keeps a
// straight polyline's phantom exactly on its line.
Point ContinueEnd(const Point& e, const Point& nb, const Point& far)
{
    const double turn = PointAngle(e, nb) - PointAngle(nb, far);
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    const double ux = e.x - nb.x;
    const double uy = e.y - nb.y;
    return { e.x + (ux * c - uy * s), e.y + (ux * s + uy * c) };
}

// Tangents of one segment from p0 to p1: along the chords between each end
// point's neighbours, both as long as half the segment's chord.
struct SegmentTangents {
    Point start;
    Point end;
};

SegmentTangents TangentsOf(const Point& pm, const Point& p0, const Point& p1, const Point& p2)
{
    const double h = 0.5 * VectorNorm(p1.x - p0.x, p1.y - p0.y);
    return { WithLength({ p1.x - pm.x, p1.y - pm.y }, h), WithLength({ p2.x - p0.x, p2.y - p0.y }, h) };
}

void StoreSegment(
    CBezier& bx, CBezier& by, const Point& p0, const Point& p1, const SegmentTangents& tan, double kStart, double kEnd)
{
    bx.Set(p0.x, p0.x + kStart * tan.start.x, p1.x - kEnd * tan.end.x, p1.x);
    by.Set(p0.y, p0.y + kStart * tan.start.y, p1.y - kEnd * tan.end.y, p1.y);
}

// Fills the n - 1 segments of the open curve through pts (n >= 2). With
// corners, sharp turns drop their handles and flag their points.
void FillOpen(const PointList& pts, double k, CBezier* xs, CBezier* ys, std::vector<bool>* corners)
{
    const int n = static_cast<int>(pts.size());
    // Two points have no turn to measure: their phantom neighbours are the
    // end points themselves, and a zero leg would read as pointing along +x,
    // making every leftward line a pair of corners.
    const bool measureTurns = corners != nullptr && n > 2;
    // The turn at a point is the end turn of one segment and the start turn of
    // the next: measured once and carried over.
    double turnStart = measureTurns ? TurnAngle(pts[1], pts[0], CBezierPath::GetSmoothPoint(pts, -1)) : 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const Point pm = CBezierPath::GetSmoothPoint(pts, i - 1);
        const Point& p0 = pts[i];
        const Point& p1 = pts[i + 1];
        const Point p2 = CBezierPath::GetSmoothPoint(pts, i + 2);
        double kStart = k;
        double kEnd = k;
        if (measureTurns) {
            const double turnEnd = TurnAngle(p2, p1, p0);
            if (turnStart > kHandleTurnLimit) {
                kStart = 0.0;
            }
            if (turnEnd > kHandleTurnLimit) {
                kEnd = 0.0;
            }
            if (turnStart > kCornerTurnLimit) {
                (*corners)[i] = true;
            }
            if (turnEnd > kCornerTurnLimit) {
                (*corners)[i + 1] = true;
            }
            turnStart = turnEnd;
        }
        StoreSegment(xs[i], ys[i], p0, p1, TangentsOf(pm, p0, p1, p2), kStart, kEnd);
    }
}

} // namespace

CVector2<double> CBezierPath::GetSmoothPoint(const PointList& pts, int i)
{
    const int n = static_cast<int>(pts.size());
    if (n == 0) {
        return {};
    }
    if (i >= 0 && i < n) {
        return pts[i];
    }
    if (n <= 2) {
        return i < 0 ? pts[0] : pts[n - 1];
    }
    if (i < 0) {
        return ContinueEnd(pts[0], pts[1], pts[2]);
    }
    return ContinueEnd(pts[n - 1], pts[n - 2], pts[n - 3]);
}

void CBezierPath::SetSmoothClosed(const PointList& pts, double tension)
{
    const int n = static_cast<int>(pts.size());
    if (n < 3) {
        return;
    }
    Resize(n);
    const double k = kClosedFactor * tension;
    for (int i = 0; i < n; ++i) {
        const Point& pm = pts[(i + n - 1) % n];
        const Point& p0 = pts[i];
        const Point& p1 = pts[(i + 1) % n];
        const Point& p2 = pts[(i + 2) % n];
        StoreSegment(m_x[i], m_y[i], p0, p1, TangentsOf(pm, p0, p1, p2), k, k);
    }
}

void CBezierPath::SetSmoothOpen(const PointList& pts, double tension)
{
    const int n = static_cast<int>(pts.size());
    if (n < 2) {
        return;
    }
    Resize(n - 1);
    const double k = n == 2 ? 0.0 : kOpenFactor * tension;
    FillOpen(pts, k, m_x.data(), m_y.data(), nullptr);
}

void CBezierPath::SetSmoothOpenCorners(const PointList& pts, double tension, std::vector<bool>& corners)
{
    const int n = static_cast<int>(pts.size());
    if (n < 2) {
        return;
    }
    Resize(n - 1);
    corners.assign(static_cast<size_t>(n), false);
    const double k = n == 2 ? 0.0 : kOpenFactor * tension;
    FillOpen(pts, k, m_x.data(), m_y.data(), &corners);
}

} // namespace kiln
