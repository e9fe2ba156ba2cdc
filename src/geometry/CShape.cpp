/*
 * Builds closed outlines as point lists and transforms them in place. The rectangle builders lay
 * out an upright figure and then turn it through RotateAbout, while the ellipse turns each point
 * as it is made and the star takes no angle. Curved outlines derive their point count from the arc
 * length, clamped at both ends. Each builder replaces the old points through ResetPoints, and
 * nothing here updates bounds.
 */
#include "geometry/CShape.h"

#include "util/SafeTrunc.h"

#include <cmath>
#include <numbers>

namespace kiln {

namespace {

constexpr double kPi = std::numbers::pi;

// Curved outlines get one step per 8 pixels of arc, within these bounds, so
// that tiny shapes stay round and huge (or broken) sizes stay cheap.
constexpr int kMinCornerSteps = 16;
constexpr int kMaxCornerSteps = 256;
constexpr int kMinEllipsePoints = 32;
constexpr int kMaxEllipsePoints = 512;

// The four edges of a w x h box about (cx, cy), computed in exactly this form
// so that every builder's corners agree to the bit.
struct Edges {
    // With cx = 10 and w = 4 the left edge is 8 and the right edge 12. A negative size swaps the
    // two sides and so reverses the order of the points.
    double l, r, t, b;
    Edges(double cx, double cy, double w, double h)
        : l(cx - w * 0.5)
        , r(cx + w * 0.5)
        , t(cy - h * 0.5)
        , b(cy + h * 0.5)
    {
    }
};

} // namespace

// Swapping with a temporary releases the storage, which clear() would keep. Builders therefore
// reserve after this call, not before.
void CShape::ResetPoints()
{
    PointList().swap(points);
}

// The scale comes first, so the offset is not scaled: x = 3 with sx = 2 and dx = 1 gives 7.
void CShape::ScaleOffset(double dx, double dy, double sx, double sy)
{
    for (CVector2<double>& p : points) {
        p.x = p.x * sx + dx;
        p.y = p.y * sy + dy;
    }
}

void CShape::Rotate(double angle)
{
    RotatePoints(points, angle);
}

void CShape::RotateAbout(double cx, double cy, double angle)
{
    ScaleOffset(-cx, -cy, 1.0, 1.0);
    Rotate(angle);
    ScaleOffset(cx, cy, 1.0, 1.0);
}

void CShape::SetRect(double cx, double cy, double w, double h, double angle)
{
    const Edges e(cx, cy, w, h);
    ResetPoints();
    points.reserve(4);
    points.emplace_back(e.l, e.t);
    points.emplace_back(e.r, e.t);
    points.emplace_back(e.r, e.b);
    points.emplace_back(e.l, e.b);
    RotateAbout(cx, cy, angle);
}

// Handles run round the box from the left top corner, so the one opposite index i is (i + 4) % 8.
void CShape::SetHandleRect(double cx, double cy, double w, double h, double angle)
{
    const Edges e(cx, cy, w, h);
    ResetPoints();
    points.reserve(8);
    points.emplace_back(e.l, e.t);
    points.emplace_back(cx, e.t);
    points.emplace_back(e.r, e.t);
    points.emplace_back(e.r, cy);
    points.emplace_back(e.r, e.b);
    points.emplace_back(cx, e.b);
    points.emplace_back(e.l, e.b);
    points.emplace_back(e.l, cy);
    RotateAbout(cx, cy, angle);
}

void CShape::BuildRoundRect(double cx, double cy, double w, double h, double rate)
{
    const double hw = w * 0.5;
    const double hh = h * 0.5;
    // Rate 1 rounds the shorter side into a full half circle, and its straight edge shrinks to a
    // point.
    const double r = rate * (hh < hw ? hh : hw);
    const double quarter = 2.0 * kPi * r * 0.25;
    // A radius of 200 has a quarter arc of about 314, which gives 39 steps and 160 points. A
    // radius of 50 would give 9 and is raised to 16. Rate 0 still makes 68 points, 17 on each
    // corner.
    const int n = ClampedTrunc(quarter * 0.125, kMinCornerSteps, kMaxCornerSteps);

    const Edges e(cx, cy, w, h);
    const double l = e.l;
    const double rt = e.r;
    const double t = e.t;
    const double b = e.b;

    // The arc end points are the straight edges' end points, so each corner
    // contributes only its n - 1 inner arc points.
    std::vector<double> sn(static_cast<size_t>(n));
    std::vector<double> cs(static_cast<size_t>(n));
    // One table serves all four corners, which swap sine and cosine to keep walking the same way
    // round. Entry 0 is never read.
    for (int i = 1; i < n; ++i) {
        const double a = static_cast<double>(i) / n * (kPi / 2.0);
        sn[i] = std::sin(a);
        cs[i] = std::cos(a);
    }

    ResetPoints();
    points.reserve(4 * static_cast<size_t>(n + 1));
    points.emplace_back(l + r, t);
    points.emplace_back(rt - r, t);
    for (int i = 1; i < n; ++i) {
        points.emplace_back(rt - r + r * sn[i], t + r - r * cs[i]);
    }
    points.emplace_back(rt, t + r);
    points.emplace_back(rt, b - r);
    for (int i = 1; i < n; ++i) {
        points.emplace_back(rt - r + r * cs[i], b - r + r * sn[i]);
    }
    points.emplace_back(rt - r, b);
    points.emplace_back(l + r, b);
    for (int i = 1; i < n; ++i) {
        points.emplace_back(l + r - r * sn[i], b - r + r * cs[i]);
    }
    points.emplace_back(l, b - r);
    points.emplace_back(l, t + r);
    for (int i = 1; i < n; ++i) {
        points.emplace_back(l + r - r * cs[i], t + r - r * sn[i]);
    }
}

void CShape::SetRoundRect(double cx, double cy, double w, double h, double angle, double rate)
{
    BuildRoundRect(cx, cy, w, h, rate);
    RotateAbout(cx, cy, angle);
}

void CShape::SetEllipse(double cx, double cy, double w, double h, double angle)
{
    const double rx = w * 0.5;
    const double ry = h * 0.5;
    const double r = ry > rx ? ry : rx;
    // The larger half-size stands in for the circumference: 100 gives 78 points, 20 is raised to
    // 32, and 1000 is cut to 512.
    const int n = ClampedTrunc(2.0 * kPi * r * 0.125, kMinEllipsePoints, kMaxEllipsePoints);
    const double c = std::cos(angle);
    const double s = std::sin(angle);

    ResetPoints();
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Steps are equal in parameter, not in arc length, so on a flat ellipse the points crowd
        // towards the ends of the long axis.
        const double t = static_cast<double>(i) / n * 2.0 * kPi;
        const double x = rx * std::cos(t);
        const double y = ry * std::sin(t);
        points.emplace_back(x * c - y * s + cx, x * s + y * c + cy);
    }
}

void CShape::SetRegularPolygon(double cx, double cy, double radius, double ratio, int count)
{
    ResetPoints();
    if (count <= 0) {
        return;
    }
    // Capped before step and total are derived, so the spacing matches the reduced count and
    // doubling it cannot overflow.
    if (count > kMaxPolygonVertices) {
        count = kMaxPolygonVertices;
    }
    const double step = 2.0 * kPi / count;
    const int total = 2 * count;
    points.reserve(static_cast<size_t>(total));
    for (int k = 0; k < total; ++k) {
        // The integer division gives each outer vertex and the inner one after it the same base
        // angle. With count = 5, k = 3 starts from 72 degrees, gains 36 for being odd, and becomes
        // 18 after the quarter turn back.
        double theta = step * (k / 2);
        double rho = radius;
        if (k % 2 != 0) {
            theta = step * 0.5 + theta;
            rho = radius * ratio;
        }
        theta = theta - kPi / 2.0;
        points.emplace_back(std::cos(theta) * rho + cx, std::sin(theta) * rho + cy);
    }
}

} // namespace kiln
