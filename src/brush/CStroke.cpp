/*
 * Turns raw pen samples into the points of one stroke and answers reads between and beyond those
 * points. AddPoint averages a sample with the recent raw ones, drops repeats and thins by time and
 * distance before it appends to points. Interpolation and smoothing read through At, whose clamped
 * index repeats the end points, so they need no special case at either end. Smoothing rewrites
 * points in place and keeps their number.
 */
#include "brush/CStroke.h"

#include "geometry/Angles.h"
#include "geometry/CBezier.h"
#include "platform/Clock.h"
#include "util/SmallMath.h"

#include <cmath>
#include <cstddef>

namespace kiln {

namespace {

// The first points of a stroke are kept whatever their spacing, so that a
// short dab or a slow start is never thinned away.
constexpr size_t kUnthinnedPoints = 8;
// A seeded stroke starts with this many copies of its first point.
constexpr int kSeedCopies = 7;
// Tension of the cardinal curve through the points.
constexpr double kCurveTension = 0.2;
// Extrapolated steps are this fraction of the last segment.
constexpr double kExtrapolationStep = 0.4;

const TStrokePoint kNoPoint {};

CVector2<double> Position(const TStrokePoint& p)
{
    return CVector2<double>(p.x, p.y);
}

} // namespace

// The reference leads into points, or to the shared zeroed point when there are none, so it must
// not be held across a call that adds or clears points.
const TStrokePoint& CStroke::At(int64_t i) const
{
    const int64_t n = static_cast<int64_t>(points.size());
    if (n == 0)
        return kNoPoint;
    if (i < 0)
        i = 0;
    if (i > n - 1)
        i = n - 1;
    return points[static_cast<size_t>(i)];
}

TStrokePoint& CStroke::PointAt(int i)
{
    // kNoPoint is a const object shared by all strokes, so the const_cast below must never reach
    // it; an empty stroke lends its own scratch point instead.
    if (points.empty()) {
        // Fresh every call: writes through it must not leak into later reads.
        m_scratch = TStrokePoint();
        return m_scratch;
    }
    return const_cast<TStrokePoint&>(At(i));
}

void CStroke::Clear()
{
    // Swapping with an empty temporary also gives the memory back, which clear() would not.
    TStroke().swap(points);
    TStroke().swap(samples);
    drawnArea.Clear();
}

void CStroke::CopyFrom(const CStroke& other)
{
    if (this == &other)
        return;
    points = other.points;
    window = other.window;
    minInterval = other.minInterval;
    minDistance = other.minDistance;
    keepRepeats = other.keepRepeats;
    curve = other.curve;
    smoothTail = other.smoothTail;
}

bool CStroke::AddPoint(TStrokePoint& sample, double scale, bool force, bool seed)
{
    // The average covers up to window + 1 samples: with window 2 and x values 0, 3, 6, 9 the last
    // three remain and x becomes 6. The sample is overwritten here, before the tests below, so the
    // caller sees averaged values even when the point is refused.
    if (window > 0) {
        samples.push_back(sample);
        // Normally one too many; more only when the window shrank mid-stroke.
        const size_t keep = static_cast<size_t>(window) + 1;
        if (samples.size() > keep)
            samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(keep));
        double sx = 0.0;
        double sy = 0.0;
        double sp = 0.0;
        for (const TStrokePoint& s : samples) {
            sx += s.x;
            sy += s.y;
            sp += s.pressure;
        }
        const double count = static_cast<double>(samples.size());
        sample.x = sx / count;
        sample.y = sy / count;
        sample.pressure = sp / count;
    }

    const size_t n = points.size();
    // This test comes before force is looked at, so a forced sample exactly on the last point is
    // still refused unless keepRepeats is set.
    if (n > 0 && !keepRepeats) {
        const TStrokePoint& last = points.back();
        if (last.x == sample.x && last.y == sample.y)
            return false;
    }

    bool acceptable = true;
    if (n >= kUnthinnedPoints) {
        const TStrokePoint& last = points.back();
        // The wait is measured to the clock now, not to sample.time.
        const bool waited = GetTickMs() - last.time >= minInterval;
        // Scaling makes the threshold follow the view: with minDistance 5, a zoom of 2 needs 2.5
        // canvas pixels and a zoom of 0.5 needs 10.
        const bool moved = scale * VectorLength(sample.x - last.x, sample.y - last.y) >= minDistance;
        acceptable = waited || moved;
    }
    if (!acceptable && !force)
        return false;

    points.push_back(sample);
    // With the point just added this makes kSeedCopies equal points, placed directly and so not
    // subject to the repeat test.
    if (seed && n == 0)
        points.insert(points.end(), kSeedCopies - 1, sample);
    return true;
}

TStrokePoint CStroke::GetPointExtrapolated(int i) const
{
    const int n = static_cast<int>(points.size());
    if (i >= 0 && i < n)
        return At(i);
    // A turn needs two segments, hence three points; shorter strokes just repeat their end.
    if (n < 3)
        return i < 0 ? At(0) : At(n - 1);

    // Far-off indices would only walk the same circle or line for longer;
    // bounding them keeps a stray index from stalling the caller.
    const int64_t steps = i < 0 ? -static_cast<int64_t>(i) : static_cast<int64_t>(i) - n + 1;
    const int g = steps > kMaxExtrapolationSteps ? kMaxExtrapolationSteps : static_cast<int>(steps);
    // a, b and c run outwards with c the end point, so the same steps continue either end.
    const TStrokePoint& a = i < 0 ? points[2] : points[n - 3];
    const TStrokePoint& b = i < 0 ? points[1] : points[n - 2];
    const TStrokePoint& c = i < 0 ? points[0] : points[n - 1];

    const double theta1 = PointAngle(b, a);
    const double theta0 = PointAngle(c, b);
    // The difference may be off by a full circle, which does no harm: k is whole and phi goes only
    // into cos and sin.
    const double turn = theta0 - theta1;
    const double step = kExtrapolationStep * VectorLength(c.x - b.x, c.y - b.y);

    TStrokePoint p = c;
    for (int k = 1; k <= g; ++k) {
        const double phi = theta0 + k * turn;
        p.x += step * std::cos(phi);
        p.y += step * std::sin(phi);
    }
    // Pen values change by the full last difference per step, unlike the shortened position step:
    // pressures 0.6 then 0.5 give 0.3 after two steps. Such a line can run out of range, so Clamp
    // comes last.
    p.pressure = c.pressure + g * (c.pressure - b.pressure);
    p.azimuth = c.azimuth + g * (c.azimuth - b.azimuth);
    p.altitude = c.altitude + g * (c.altitude - b.altitude);
    p.twist = c.twist + g * (c.twist - b.twist);
    // Wrapping unsigned arithmetic, like the clock it continues.
    p.time = c.time + static_cast<uint32_t>(g) * (c.time - b.time);
    TStrokePoint::Clamp(p);
    return p;
}

bool CStroke::InterpolateLinear(int i, double t, double& x, double& y, double& pressure, double& length) const
{
    const TStrokePoint& a = At(i);
    const TStrokePoint& b = At(static_cast<int64_t>(i) + 1);
    x = a.x + (b.x - a.x) * t;
    y = a.y + (b.y - a.y) * t;
    pressure = a.pressure + (b.pressure - a.pressure) * t;
    length = VectorLength(b.x - a.x, b.y - a.y);
    return true;
}

// The curve runs from p1 to p2, with p0 and p3 only shaping it. Pressure stays linear, and length
// is the straight chord rather than the arc.
bool CStroke::InterpolateCurve(int i, double t, double& x, double& y, double& pressure, double& length) const
{
    const int64_t j = i;
    const TStrokePoint& p0 = At(j - 1);
    const TStrokePoint& p1 = At(j);
    const TStrokePoint& p2 = At(j + 1);
    const TStrokePoint& p3 = At(j + 2);
    CBezier bx;
    CBezier by;
    MakeCardinalSegment(Position(p0), Position(p1), Position(p2), Position(p3), &bx, &by, kCurveTension);
    x = bx.Evaluate(t);
    y = by.Evaluate(t);
    pressure = p1.pressure + (p2.pressure - p1.pressure) * t;
    length = VectorLength(p2.x - p1.x, p2.y - p1.y);
    return true;
}

TStrokePoint CStroke::AveragedPoint(int i) const
{
    const int64_t j = i;
    const TStrokePoint& a = At(j - 1);
    const TStrokePoint& c = At(j + 1);
    TStrokePoint p = At(j);
    const double third = 1.0 / 3.0;
    p.x = (a.x + p.x + c.x) * third;
    p.y = (a.y + p.y + c.y) * third;
    p.pressure = (a.pressure + p.pressure + c.pressure) * third;
    return p;
}

// At an end the clamped neighbour is the end point itself, so point 0 moves halfway to point 1 and
// each pass draws the stroke's ends inwards.
TStrokePoint CStroke::NeighbourMeanPoint(int i) const
{
    const int64_t j = i;
    const TStrokePoint& a = At(j - 1);
    const TStrokePoint& c = At(j + 1);
    TStrokePoint p = At(j);
    p.x = (a.x + c.x) * 0.5;
    p.y = (a.y + c.y) * 0.5;
    p.pressure = (a.pressure + c.pressure) * 0.5;
    return p;
}

// Works on the current points, so smoothing successive indices feeds each result into the next,
// unlike SmoothAll.
void CStroke::SmoothPointInPlace(int i)
{
    if (points.empty())
        return;
    PointAt(i) = AveragedPoint(i);
}

void CStroke::SmoothPass(TStrokePoint (CStroke::*mean)(int) const)
{
    // Every new value comes from the points as they were before the pass.
    CStroke before;
    before.CopyFrom(*this);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = (before.*mean)(static_cast<int>(i));
}

void CStroke::SmoothAll()
{
    SmoothPass(&CStroke::AveragedPoint);
}

void CStroke::SmoothAllNeighbours()
{
    SmoothPass(&CStroke::NeighbourMeanPoint);
}

} // namespace kiln
