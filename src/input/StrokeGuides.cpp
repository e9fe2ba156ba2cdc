/*
 * Moves stroke samples onto a guide: a parallel line, an axis, a 3D object's line, a ray, a circle
 * or a curve. The Choose functions take a stroke's unit direction, as StrokeDirection makes it,
 * and write their choice into the guide; the parallel, axis and 3D point functions read that
 * choice, so it has to be made first. Samples on lines and rays keep their distance from the
 * anchor, centre or vanishing point and change only their angle.
 */
#include "input/StrokeGuides.h"

#include <cmath>

#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

using Point = CVector2<double>;

double Length(Point v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Point Along(Point origin, double distance, double angle)
{
    return { origin.x + distance * std::cos(angle), origin.y + distance * std::sin(angle) };
}

// On the line through the anchor at angle, on the sample's side.
Point OnLineThroughAnchor(Point anchor, Point p, double angle)
{
    const Point v { anchor.x - p.x, anchor.y - p.y };
    // v runs from the sample back to the anchor, and the angle is made to point against it. With
    // anchor (0, 0), angle 0 and sample (-3, 4), v is (3, -4), the angle becomes pi and the result
    // is (-5, 0): the full distance 5 is kept, not the projection 3.
    FlipAngleToward(v.x, v.y, angle);
    return Along(anchor, Length(v), angle);
}

} // namespace

// Adds half a turn when the angle points along (vx, vy), so that it ends up against it. A zero or
// perpendicular vector leaves the angle alone.
void FlipAngleToward(double vx, double vy, double& angle)
{
    const double squared = vx * vx + vy * vy;
    if (squared != 0.0) {
        const double length = std::sqrt(squared);
        vx /= length;
        vy /= length;
    }
    if (std::cos(angle) * vx + std::sin(angle) * vy > 0.0)
        angle += std::numbers::pi;
}

Point GuideParallelPoint(const CMangaAlign& guide, Point anchor, Point p)
{
    double angle = guide.parallelAngle;
    // Across the guide, an angle of 0 becomes -pi/2 and is wrapped to 3pi/2.
    if (guide.across == 1) {
        angle -= std::numbers::pi / 2.0;
        if (angle < 0.0)
            angle += 2.0 * std::numbers::pi;
    }
    return OnLineThroughAnchor(anchor, p, angle);
}

Point GuideXYPoint(const CMangaAlign& guide, Point anchor, Point p)
{
    if (guide.axis == 0)
        return { p.x, anchor.y };
    if (guide.axis == 1)
        return { anchor.x, p.y };
    return p;
}

Point Guide3DPoint(const CMangaAlign& guide, Point anchor, Point p)
{
    const TGuide3DChoice& choice = guide.choice3D;
    if (choice.found == -1)
        return p;
    if (choice.vanishing >= 0) {
        const Point v = guide.vanishingPoint;
        const double d = Length({ v.x - p.x, v.y - p.y });
        return Along(v, d, SafeAtan2(anchor.y - v.y, anchor.x - v.x));
    }
    if (choice.direction >= 0)
        return OnLineThroughAnchor(anchor, p, guide.direction);
    return p;
}

Point GuideRadialPoint(const CMangaAlign& guide, Point anchor, Point p)
{
    const Point c { double(guide.centerX), double(guide.centerY) };
    const double d = Length({ p.x - c.x, p.y - c.y });
    return Along(c, d, SafeAtan2(anchor.y - c.y, anchor.x - c.x));
}

Point GuideCirclePoint(const CMangaAlign& guide, Point p)
{
    const Point c { double(guide.centerX), double(guide.centerY) };
    return Along(c, guide.radius, SafeAtan2(p.y - c.y, p.x - c.x));
}

Point GuideCurvePoint(const std::vector<Point>& curve, Point p)
{
    // Only the listed points are tried, not the segments between them, and the first of equals
    // wins. An empty curve, or one at least 99999 away, leaves the sample as it is.
    double best = 99999.0;
    Point chosen = p;
    for (const Point& q : curve) {
        const double d = Length({ q.x - p.x, q.y - p.y });
        if (d < best) {
            best = d;
            chosen = q;
        }
    }
    return chosen;
}

Point StrokeDirection(Point first, Point last)
{
    Point dir { last.x - first.x, last.y - first.y };
    const double length = Length(dir);
    // Equal points give (0, 0) instead of a division by zero; the choices below then fall to
    // across 1 and axis 1.
    if (length != 0.0) {
        dir.x /= length;
        dir.y /= length;
    }
    return dir;
}

void ChooseParallelDirection(CMangaAlign& guide, Point dir)
{
    const double along = dir.x * std::cos(guide.parallelAngle) + dir.y * std::sin(guide.parallelAngle);
    // 0.5 is the cosine of 60 degrees: a stroke more than 60 degrees off the guide's line, either
    // way along it, runs across.
    guide.across = std::fabs(along) < 0.5 ? 1 : 0;
}

void ChooseAxisDirection(CMangaAlign& guide, Point dir)
{
    guide.axis = std::fabs(dir.y) >= std::fabs(dir.x) ? 1 : 0;
}

void Choose3DDirection(
    CMangaAlign& guide, Point dir, Point strokeEnd, Point viewCenter, const std::vector<TGuide3DObject>& objects)
{
    TGuide3DChoice& choice = guide.choice3D;
    choice.Unset();
    const TGuide3DObject* chosen = nullptr;
    double best = 999999.99;
    const int32_t mx = ClampedTrunc<int32_t>(viewCenter.x, -kMaxPixelCoord, kMaxPixelCoord);
    const int32_t my = ClampedTrunc<int32_t>(viewCenter.y, -kMaxPixelCoord, kMaxPixelCoord);
    for (const TGuide3DObject& object : objects) {
        // A best of 0 cannot be beaten by distance, but a later box that also holds the view
        // centre still takes over.
        if (object.box.Contains(mx, my)) {
            chosen = &object;
            best = 0.0;
        }
        const Point centre { double(object.box.x + object.box.width / 2),
            double(object.box.y + object.box.height / 2) };
        const double d = Length({ viewCenter.x - centre.x, viewCenter.y - centre.y });
        if (d < best) {
            chosen = &object;
            best = d;
        }
    }
    if (!chosen)
        return;
    choice.layer = chosen->layer;
    choice.object = chosen->object;
    // Vanishing points and directions compete for one score, the absolute cosine to the stroke. A
    // direction at 0.9 replaces a vanishing point at 0.8 and clears it; at equal scores the
    // vanishing point stays.
    double bestDot = 0.0;
    for (size_t i = 0; i < chosen->vanishingPoints.size(); ++i) {
        const Point u = StrokeDirection(chosen->vanishingPoints[i], strokeEnd);
        const double dot = std::fabs(u.x * dir.x + u.y * dir.y);
        if (dot > bestDot) {
            bestDot = dot;
            choice.found = 0;
            choice.vanishing = static_cast<int32_t>(i);
        }
    }
    for (size_t i = 0; i < chosen->directions.size(); ++i) {
        const double a = chosen->directions[i];
        const double dot = std::fabs(std::cos(a) * dir.x + std::sin(a) * dir.y);
        if (dot > bestDot) {
            bestDot = dot;
            choice.found = 0;
            choice.direction = static_cast<int32_t>(i);
            choice.vanishing = -1;
        }
    }
    if (choice.vanishing >= 0)
        guide.vanishingPoint = chosen->vanishingPoints[size_t(choice.vanishing)];
    if (choice.direction >= 0)
        guide.direction = chosen->directions[size_t(choice.direction)];
}

} // namespace kiln
