// The geometry of the object tool's handle, point and deform drags.
#include "input/AnchorDrag.h"

#include <cmath>
#include <numbers>

#include "util/SafeTrunc.h"

namespace kiln {

namespace {

using Point = CVector2<double>;

// Computes the geometry of object drags from the state at the press and the current pointer,
// keeping nothing between calls. The box and deform results start from the saved geometry rather
// than from an earlier result, so repeated calls in one drag add up no error. Deltas and box sides
// go through TruncCoord, while deformed points stay fractional. The rotation helper turns about
// the origin, so its caller first subtracts the fixed point and adds it back afterwards.
Point Rotated(const Point& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return { p.x * c - p.y * s, p.x * s + p.y * c };
}

} // namespace

CVector2<double> DominantDelta(const CVector2<double>& from, const CVector2<double>& to)
{
    // Truncation comes before the comparison: deltas of 3.9 and -3.2 become 3 and -3, a tie, so
    // the result is { 0, -3 }.
    const double dx = TruncCoord(to.x - from.x);
    const double dy = TruncCoord(to.y - from.y);
    if (std::fabs(dx) > std::fabs(dy))
        return { dx, 0.0 };
    return { 0.0, dy };
}

NRECT HandleDragBox(
    const double saved[4], int32_t handle, const CVector2<double>& p, const CVector2<double>& delta, bool shift)
{
    double left = saved[0], top = saved[1], right = saved[2], bottom = saved[3];
    // Which sides the handle drags: handles 0..7 run clockwise from the
    // top-left corner.
    const bool dragLeft = handle == 0 || handle == 6 || handle == 7;
    const bool dragTop = handle == 0 || handle == 1 || handle == 2;
    const bool dragRight = handle == 2 || handle == 3 || handle == 4;
    const bool dragBottom = handle == 4 || handle == 5 || handle == 6;
    if (dragLeft)
        left = shift ? saved[0] + delta.x : p.x;
    if (dragTop)
        top = shift ? saved[1] + delta.y : p.y;
    if (dragRight)
        right = shift ? saved[2] + delta.x : p.x;
    if (dragBottom)
        bottom = shift ? saved[3] + delta.y : p.y;
    NRECT box;
    box.x = TruncCoord(left);
    box.y = TruncCoord(top);
    // The size is the difference of the truncated sides, so both edges land on whole pixels: 10.6
    // and 20.4 give x 10 and width 10, where truncating 9.8 would give 9.
    box.width = TruncCoord(right) - box.x;
    box.height = TruncCoord(bottom) - box.y;
    // A left side at 20 with the right dragged to 5 has width -15; x moves to 5 and the width
    // becomes 15.
    if (box.width < 0) {
        box.x += box.width;
        box.width = -box.width;
    }
    if (box.height < 0) {
        box.y += box.height;
        box.height = -box.height;
    }
    return box;
}

void DeformPoints(const std::vector<CVector2<double>>& saved, int32_t h, const CVector2<double>& q,
    std::vector<CVector2<double>>& points)
{
    const int32_t n = static_cast<int32_t>(saved.size());
    if (n < 2 || h < 0 || h >= n)
        return;
    // Copied only after the checks, so a refused call leaves points as it was. The inner bend
    // relies on this copy for its two ends, which its loop skips.
    points = saved;
    if (h == 0 || h == n - 1) {
        // The curve follows the end along its chord about the other end.
        const Point fixed = saved[size_t(h == 0 ? n - 1 : 0)];
        const Point from { saved[size_t(h)].x - fixed.x, saved[size_t(h)].y - fixed.y };
        const Point to { q.x - fixed.x, q.y - fixed.y };
        const double a0 = std::atan2(from.y, from.x), l0 = std::hypot(from.x, from.y);
        const double a1 = std::atan2(to.y, to.x), l1 = std::hypot(to.x, to.y);
        // Coinciding ends have no chord length to divide by.
        const double stretch = l0 == 0.0 ? 0.0 : l1 / l0;
        for (int32_t i = 0; i < n; ++i) {
            // With the chord turned onto the x axis, only the distance along it is scaled; the
            // offset across it is kept. Dragging the end (10, 0) to (0, 20) about (0, 0) takes (5,
            // 3) to (10, 3), then to (-3, 10).
            Point v = Rotated({ saved[size_t(i)].x - fixed.x, saved[size_t(i)].y - fixed.y }, -a0);
            v.x *= stretch;
            v = Rotated(Rotated(v, a0), a1 - a0);
            points[size_t(i)] = { fixed.x + v.x, fixed.y + v.y };
        }
        return;
    }
    // An inner point: the weight falls from 1 at the point to 0 at each
    // end, along a quarter sine on either side.
    const Point d { q.x - saved[size_t(h)].x, q.y - saved[size_t(h)].y };
    // With 5 points and h 2, points 1 and 3 both get sin(45°), about 0.71. An inner h lies in
    // 1..n-2, so neither divisor can be 0.
    for (int32_t i = 1; i < n - 1; ++i) {
        double w = 1.0;
        if (i < h)
            w = std::sin(double(i) / h * std::numbers::pi / 2.0);
        else if (i > h)
            w = std::sin((1.0 - double(i - h) / (n - 1 - h)) * std::numbers::pi / 2.0);
        points[size_t(i)] = { saved[size_t(i)].x + w * d.x, saved[size_t(i)].y + w * d.y };
    }
}

} // namespace kiln
