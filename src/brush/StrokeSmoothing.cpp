/*
 * Smooths strokes by a weighted average and thins strokes and outlines by how much they turn. Both
 * thinning functions share one template and differ in the turn function and the minimum size they
 * pass. Results are built in a second vector and swapped in, so each calculation sees only input
 * points.
 */
#include "brush/StrokeSmoothing.h"

#include <cmath>
#include <cstddef>

#include "geometry/Angles.h"

namespace kiln {

namespace {

constexpr double kDegree = 0.017453292519943295;

// Marks inner points for removal while their accumulated turn stays below
// the limit, stopping once `minimum` points remain (0: never stops), then
// keeps the unmarked ones. Neighbours are always the input points, marked
// or not, so a removed point's turn still counts toward the next one.
template <typename Point, typename Turn>
int ReducePoints(std::vector<Point>& points, double angleDegrees, size_t minimum, Turn turn)
{
    const size_t n = points.size();
    if (n < 3)
        return 0;
    const double limit = angleDegrees * kDegree;
    std::vector<bool> removed(n, false);
    double accumulated = 0.0;
    size_t remaining = n;
    int count = 0;
    for (size_t i = 1; i + 1 < n; ++i) {
        accumulated += std::fabs(turn(points[i + 1], points[i], points[i - 1]));
        // With a limit of 10 degrees and turns of 4, 4 and 4, the first two points go and the
        // third, at 12, stays and restarts the sum. A limit of 0 removes nothing.
        if (accumulated >= limit) {
            accumulated = 0.0;
            continue;
        }
        removed[i] = true;
        --remaining;
        ++count;
        // Points after the stop all stay, so thinning falls on the front: 20 points in a straight
        // line with minimum 7 keep the first and the last six.
        if (minimum != 0 && remaining <= minimum)
            break;
    }
    std::vector<Point> kept;
    kept.reserve(remaining);
    for (size_t i = 0; i < n; ++i) {
        if (!removed[i])
            kept.push_back(points[i]);
    }
    points.swap(kept);
    return count;
}

} // namespace

void SmoothStrokePoints(std::vector<CStrokePoint>& stroke, int kind)
{
    const size_t n = stroke.size();
    if (n < 4)
        return;
    // Twice side plus mid is 1, so constant pressure stays constant. For x values 0, 10, 0 the
    // middle becomes 7, or 5 for kind 1 and 4 for kind 2.
    double side = 0.15;
    double mid = 0.7;
    if (kind == 1) {
        side = 0.25;
        mid = 0.5;
    } else if (kind == 2) {
        side = 0.3;
        mid = 0.4;
    }
    std::vector<CStrokePoint> out(stroke);
    for (size_t i = 1; i + 1 < n; ++i) {
        const CStrokePoint& a = stroke[i - 1];
        const CStrokePoint& b = stroke[i];
        const CStrokePoint& c = stroke[i + 1];
        out[i].x = a.x * side + b.x * mid + c.x * side;
        out[i].y = a.y * side + b.y * mid + c.y * side;
        out[i].pressure = a.pressure * side + b.pressure * mid + c.pressure * side;
    }
    stroke.swap(out);
}

double StrokeTurnAngle(const CStrokePoint& a, const CStrokePoint& b, const CStrokePoint& c)
{
    // Pressure plays no part, so a pressure change along a straight run does not save its points.
    return TurnAngle({ a.x, a.y }, { b.x, b.y }, { c.x, c.y });
}

int ReduceStrokePoints(std::vector<CStrokePoint>& stroke, double angleDegrees)
{
    constexpr size_t kMinimumPoints = 7;
    // ReducePoints tests the minimum only after a removal, so without this check a stroke of 7
    // could drop to 6.
    if (stroke.size() <= kMinimumPoints)
        return 0;
    return ReducePoints(stroke, angleDegrees, kMinimumPoints, StrokeTurnAngle);
}

void ReduceContourPoints(std::vector<CVector2<double>>& contour, double angleDegrees, bool /*flag*/)
{
    // With minimum 0, a nearly straight outline can shrink to its two end points.
    ReducePoints(contour, angleDegrees, 0, TurnAngle);
}

} // namespace kiln
