/*
 * Pins how a CBezierPath becomes points: how many chords a segment gets, which points are appended
 * to a list, and how a path splits into contours. The chord count comes from the segment's length
 * and the path's precision, and sampling then steps evenly through t. Flatten and FlattenSegment
 * append to the caller's list and add the start point only when it is empty, whereas
 * FlattenContours replaces what the shape held. The last tests cover the transforms, which change
 * the stored control points but not the current point.
 */
#include "geometry/CBezierPath.h"

#include "geometry/CShape2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kiln {
namespace {

// A straight segment of the given length along x, stored as a curve (the
// controls off the ends) so that flattening takes the chord-count path.
CBezierPath CurvedLine(double length, int precision = 0)
{
    CBezierPath path;
    path.SetPrecision(precision);
    path.SetCurrentPoint(0.0, 0.0);
    // Evenly spaced controls make x equal to length * t, so the chords add up to the length itself
    // and the cases can name their thresholds directly.
    path.CurveTo(length / 3.0, 0.0, 2.0 * length / 3.0, 0.0, length, 0.0);
    return path;
}

// A curved segment whose 5-chord length is well below 40: 5 chords.
CBezierPath SmallArc()
{
    CBezierPath path;
    path.SetCurrentPoint(0.0, 0.0);
    path.CurveTo(0.0, 10.0, 10.0, 10.0, 10.0, 0.0);
    return path;
}

TEST(CBezierPathFlatten, ChordCounts)
{
    struct Case {
        double length;
        int normal;
        int ex; // with the default 3
    };
    // The normal count is 5 up to length 40 and length / 10, truncated, above it, so it dips from
    // 5 at 40 to 4 at 45. The Ex count is 1 below 4, then length / 5 but at least 3 up to 30, then
    // length / 10: 30 gives 6, 30.5 gives 3.
    const Case cases[] = {
        { 0.0, 5, 1 },
        { 3.9, 5, 1 },
        { 4.0, 5, 3 },
        { 15.0, 5, 3 },
        { 20.0, 5, 4 },
        { 30.0, 5, 6 },
        { 30.5, 5, 3 },
        { 40.0, 5, 4 },
        { 45.0, 4, 4 },
        { 100.0, 10, 10 },
    };
    for (const Case& k : cases) {
        EXPECT_EQ(CurvedLine(k.length).GetFlattenSteps(0), k.normal) << k.length;
        EXPECT_EQ(CurvedLine(k.length, 1).GetFlattenSteps(0), 3 * k.normal) << k.length;
        EXPECT_EQ(CurvedLine(k.length).GetFlattenStepsEx(0, 3), k.ex) << k.length;
        EXPECT_EQ(CurvedLine(k.length, 1).GetFlattenStepsEx(0, 3), 3 * k.ex) << k.length;
        // Other modes act like normal.
        EXPECT_EQ(CurvedLine(k.length, 2).GetFlattenSteps(0), k.normal) << k.length;
    }
}

TEST(CBezierPathFlatten, ChordCountsOfBrokenSegmentsAreBounded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int cap = CBezierPath::kMaxFlattenSteps;
    EXPECT_EQ(CurvedLine(1e12).GetFlattenSteps(0), cap);
    // Precision 1 triples the count after the limit is applied, so the largest result is three
    // times the cap.
    EXPECT_EQ(CurvedLine(1e300, 1).GetFlattenSteps(0), 3 * cap);
    EXPECT_EQ(CurvedLine(1e300).GetFlattenStepsEx(0, 3), cap);
    // Infinite controls measure as NaN (inf - inf): the short-segment counts.
    for (double broken : { nan, inf }) {
        EXPECT_EQ(CurvedLine(broken).GetFlattenSteps(0), 5);
        EXPECT_EQ(CurvedLine(broken).GetFlattenStepsEx(0, 3), 1);
    }

    PointList pts;
    CurvedLine(1e300).Flatten(pts);
    EXPECT_EQ(pts.size(), static_cast<size_t>(cap) + 1);
}

TEST(CBezierPathFlatten, MoveToThenLineTo)
{
    CBezierPath path;
    path.MoveTo(0, 0);
    path.LineTo(10, 0);
    PointList pts;
    path.Flatten(pts);
    // MoveTo stores a zero-length segment of its own. The points are the start, the end of that
    // segment, also at 0, and the end of the line.
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0].x, 0.0);
    EXPECT_EQ(pts[1].x, 0.0);
    EXPECT_EQ(pts[2].x, 10.0);
    EXPECT_EQ(pts[2].y, 0.0);

    // A second run into the same list adds no start point.
    path.Flatten(pts);
    EXPECT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts[3].x, 0.0);
    EXPECT_EQ(pts[4].x, 10.0);
}

TEST(CBezierPathFlatten, CurvedSegmentIsSampledEvenlyInT)
{
    const CBezierPath path = SmallArc();
    ASSERT_EQ(path.GetFlattenSteps(0), 5);
    PointList pts;
    path.FlattenSegment(0, pts);
    ASSERT_EQ(pts.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        double x = 0.0;
        double y = 0.0;
        path.PointAt(0, k / 5.0, &x, &y);
        EXPECT_DOUBLE_EQ(pts[k].x, x) << k;
        EXPECT_DOUBLE_EQ(pts[k].y, y) << k;
    }
    // Compared exactly: the last sample, at t = 1, must land on the stored end point without
    // rounding error.
    EXPECT_EQ(pts[5].x, 10.0);
    EXPECT_EQ(pts[5].y, 0.0);

    CBezierPath fine = SmallArc();
    fine.SetPrecision(1);
    // Without this the list would not be empty and the start point would be left out. Emptied, it
    // gets 1 + 3 * 5 = 16 points.
    pts.clear();
    fine.Flatten(pts);
    EXPECT_EQ(pts.size(), 16u);

    // Out of range adds nothing.
    fine.FlattenSegment(1, pts);
    fine.FlattenSegment(-1, pts);
    EXPECT_EQ(pts.size(), 16u);
}

TEST(CBezierPathFlatten, ContoursPerSubpath)
{
    CBezierPath path;
    path.MoveTo(0, 0);
    path.LineTo(10, 0);
    path.LineTo(10, 10);
    path.MoveTo(20, 20);
    path.LineTo(30, 20);
    path.LineTo(30, 30);
    CShape2 shape;
    shape.contours.resize(5); // replaced, not appended to
    path.FlattenContours(shape);
    // Each MoveTo opens a new contour, and the one before the first MoveTo stays as an empty
    // entry. Two subpaths therefore give three contours, with the drawn ones from index 1.
    ASSERT_EQ(shape.contours.size(), 3u);
    EXPECT_TRUE(shape.contours[0].empty());
    ASSERT_EQ(shape.contours[1].size(), 3u);
    ASSERT_EQ(shape.contours[2].size(), 3u);
    EXPECT_EQ(shape.contours[1][0].x, 0.0);
    EXPECT_EQ(shape.contours[1][2].y, 10.0);
    EXPECT_EQ(shape.contours[2][0].x, 20.0);
    EXPECT_EQ(shape.contours[2][2].y, 30.0);
}

TEST(CBezierPathFlatten, ContoursOfSegmentsWithoutFlags)
{
    // Resize adds segments without flags: they count as plain segments.
    CBezierPath path;
    path.MoveTo(1, 1);
    path.Resize(3);
    // The controls lie on the end points, which makes the segment straight and worth one point.
    // Two such segments and the start give the three points expected below.
    path.GetSegmentX(1)->Set(1, 1, 5, 5);
    path.GetSegmentY(1)->Set(1, 1, 1, 1);
    path.GetSegmentX(2)->Set(5, 5, 5, 5);
    path.GetSegmentY(2)->Set(1, 1, 5, 5);
    CShape2 shape;
    path.FlattenContours(shape);
    ASSERT_EQ(shape.contours.size(), 2u);
    EXPECT_TRUE(shape.contours[0].empty());
    ASSERT_EQ(shape.contours[1].size(), 3u);
    EXPECT_EQ(shape.contours[1][2].y, 5.0);

    CBezierPath empty;
    empty.FlattenContours(shape);
    // Even an empty path yields one empty contour, and the two from the call before are gone.
    ASSERT_EQ(shape.contours.size(), 1u);
    EXPECT_TRUE(shape.contours[0].empty());
}

TEST(CBezierPathFlatten, Transforms)
{
    CBezierPath path;
    path.MoveCenterToOrigin(); // empty: nothing to do, no division by zero
    EXPECT_EQ(path.GetSegmentCount(), 0);

    path.SetCurrentPoint(0.0, 0.0);
    path.LineTo(4.0, 2.0);
    // The line from (0, 0) to (4, 2) has its centre at (2, 1), which is subtracted from every
    // control point.
    path.MoveCenterToOrigin();
    const CBezier* x = path.GetSegmentX(0);
    const CBezier* y = path.GetSegmentY(0);
    EXPECT_EQ(x->p0, -2.0);
    EXPECT_EQ(x->c1, -2.0);
    EXPECT_EQ(x->c2, 2.0);
    EXPECT_EQ(x->p3, 2.0);
    EXPECT_EQ(y->p0, -1.0);
    EXPECT_EQ(y->p3, 1.0);

    path.Offset(2.0, 1.0);
    path.Scale(0.5, 3.0);
    // x and y were fetched before Offset and Scale and show the new values, so the transforms work
    // on the segments in place. The end goes from (2, 1) to (4, 2) and then to (2, 6).
    EXPECT_EQ(x->p3, 2.0);
    EXPECT_EQ(y->p3, 6.0);
    EXPECT_EQ(x->p0, 0.0);

    // The current point stays where LineTo left it.
    path.LineTo(7.0, 7.0);
    // The new segment starts at the untransformed (4, 2), although the previous one now ends at
    // (2, 6).
    EXPECT_EQ(path.GetSegmentX(1)->p0, 4.0);
    EXPECT_EQ(path.GetSegmentY(1)->p0, 2.0);
}

TEST(CBezierPathFlatten, RotateTurnsEveryControlPoint)
{
    CBezierPath path;
    path.SetCurrentPoint(1.0, 0.0);
    path.CurveTo(0.0, 2.0, -3.0, 0.0, 0.0, -4.0);
    // A quarter turn maps (x, y) to (-y, x), so the end (0, -4) becomes (4, 0).
    path.Rotate(std::numbers::pi / 2);
    const CBezier* x = path.GetSegmentX(0);
    const CBezier* y = path.GetSegmentY(0);
    // The cosine of the nearest double to pi / 2 is about 6e-17 rather than 0, so exact comparison
    // would fail.
    const double e = 1e-15;
    EXPECT_NEAR(x->p0, 0.0, e);
    EXPECT_NEAR(y->p0, 1.0, e);
    EXPECT_NEAR(x->c1, -2.0, e);
    EXPECT_NEAR(y->c1, 0.0, e);
    EXPECT_NEAR(x->c2, 0.0, e);
    EXPECT_NEAR(y->c2, -3.0, e);
    EXPECT_NEAR(x->p3, 4.0, e);
    EXPECT_NEAR(y->p3, 0.0, e);
}

} // namespace
} // namespace kiln
