/*
 * Exercises path building and segment queries through the public interface. Builder calls append
 * one cubic per axis, each starting at the current point and leaving it at the segment's end, so
 * the order of calls decides every expected start value. The index-based queries then read those
 * cubics back. A derived probe exposes the precision, canvas and flag list, which have lifetimes
 * of their own: clearing, assigning and resizing each treat them differently from the segments.
 */
#include "geometry/CBezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiln {
namespace {

// Reaches the path's protected state that no operation reports directly.
struct PathProbe : CBezierPath {
    int Precision() const { return m_precision; }
    NRECT Canvas() const { return m_canvas; }
    size_t FlagCount() const { return m_moveTo.size(); }
};

// Compares exactly, because the builders should store coordinates unchanged. The null assertion
// leaves only this helper, so the calling test carries on afterwards.
void ExpectCubic(const CBezier* b, double p0, double c1, double c2, double p3)
{
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->p0, p0);
    EXPECT_EQ(b->c1, c1);
    EXPECT_EQ(b->c2, c2);
    EXPECT_EQ(b->p3, p3);
}

TEST(CBezierPath, BuildersStartAtTheCurrentPoint)
{
    CBezierPath path;
    path.SetCurrentPoint(1.0, 2.0);
    path.CurveTo(3, 4, 5, 6, 7, 8);
    // The V form takes no first control and reuses the current point: after the curve ending at x
    // = 7, its x cubic is 7, 7, 9, 11. The Y form instead doubles the end point.
    path.CurveToV(9, 10, 11, 12);
    path.CurveToY(13, 14, 15, 16);
    path.LineTo(17, 18);
    // MoveTo appends a zero-length segment at its target, which is why six calls give six segments
    // and index 4 holds 19 four times.
    path.MoveTo(19, 20);
    path.LineTo(21, 22);
    ASSERT_EQ(path.GetSegmentCount(), 6);

    ExpectCubic(path.GetSegmentX(0), 1, 3, 5, 7);
    ExpectCubic(path.GetSegmentY(0), 2, 4, 6, 8);
    ExpectCubic(path.GetSegmentX(1), 7, 7, 9, 11);
    ExpectCubic(path.GetSegmentY(1), 8, 8, 10, 12);
    ExpectCubic(path.GetSegmentX(2), 11, 13, 15, 15);
    ExpectCubic(path.GetSegmentY(2), 12, 14, 16, 16);
    ExpectCubic(path.GetSegmentX(3), 15, 15, 17, 17);
    ExpectCubic(path.GetSegmentY(3), 16, 16, 18, 18);
    ExpectCubic(path.GetSegmentX(4), 19, 19, 19, 19);
    ExpectCubic(path.GetSegmentY(4), 20, 20, 20, 20);
    ExpectCubic(path.GetSegmentX(5), 19, 19, 21, 21);
    ExpectCubic(path.GetSegmentY(5), 20, 20, 22, 22);

    for (int i : { 3, 4, 5 }) {
        EXPECT_TRUE(path.GetSegmentX(i)->IsStraight());
        EXPECT_TRUE(path.GetSegmentY(i)->IsStraight());
    }
}

TEST(CBezierPath, CurveWithControlsOnTheEndsIsStraight)
{
    CBezierPath path;
    path.SetCurrentPoint(0.0, 0.0);
    path.CurveTo(0, 0, 5, 5, 5, 5);
    EXPECT_TRUE(path.GetSegmentX(0)->IsStraight());
    EXPECT_TRUE(path.GetSegmentY(0)->IsStraight());

    path.CurveTo(1, 1, 2, 2, 3, 3);
    ExpectCubic(path.GetSegmentX(1), 5, 1, 2, 3);
    path.LineTo(4, 4); // starts where the curve ended
    ExpectCubic(path.GetSegmentX(2), 3, 3, 4, 4);
}

TEST(CBezierPath, OutOfRangeIndices)
{
    CBezierPath path;
    path.LineTo(3, 4);
    // With one segment, 1 is the first index past the end; the int extremes also catch a range
    // check that overflows.
    for (int i : { -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() }) {
        EXPECT_EQ(path.GetSegmentX(i), nullptr);
        EXPECT_EQ(path.GetSegmentY(i), nullptr);
        EXPECT_EQ(static_cast<const CBezierPath&>(path).GetSegmentX(i), nullptr);
        EXPECT_EQ(path.GetSegmentLength(i, 5), 0.0);
        EXPECT_TRUE(path.GetSegmentBounds(i).IsNull());
        // Sentinel values show that a refused call leaves its outputs unwritten.
        double x = 7.0;
        double y = 8.0;
        EXPECT_FALSE(path.PointAt(i, 0.5, &x, &y));
        EXPECT_EQ(x, 7.0);
        EXPECT_EQ(y, 8.0);
    }
    double x = 0.0;
    double y = 0.0;
    // A new path starts at the origin, so the line to (3, 4) has its midpoint at (1.5, 2) and
    // length 5.
    EXPECT_TRUE(path.PointAt(0, 0.5, &x, &y));
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(y, 2.0);
    EXPECT_NEAR(path.GetSegmentLength(0, 5), 5.0, 1e-12);
}

TEST(CBezierPath, ClearResetsPrecisionButKeepsCurrentPointAndCanvas)
{
    PathProbe path;
    path.SetPrecision(1);
    path.SetCanvasRect(NRECT(1, 2, 3, 4));
    path.MoveTo(5, 6);
    path.Clear();
    EXPECT_EQ(path.Precision(), 0);
    EXPECT_EQ(path.GetSegmentCount(), 0);
    EXPECT_EQ(path.FlagCount(), 0u);
    EXPECT_FALSE(path.HasSubpaths());
    EXPECT_EQ(path.Canvas(), NRECT(1, 2, 3, 4));
    path.LineTo(7, 8);
    ExpectCubic(path.GetSegmentX(0), 5, 5, 7, 7);
}

TEST(CBezierPath, AssignmentKeepsTheTargetsPrecision)
{
    PathProbe source;
    source.SetPrecision(1);
    source.SetCanvasRect(NRECT(0, 0, 640, 480));
    source.MoveTo(1, 1);
    source.LineTo(2, 3);

    PathProbe target;
    target.LineTo(9, 9);
    // The segment already in the target is replaced, not appended to, so the count becomes 2
    // rather than 3.
    target = source;
    EXPECT_EQ(target.Precision(), 0);
    EXPECT_EQ(target.Canvas(), NRECT(0, 0, 640, 480));
    ASSERT_EQ(target.GetSegmentCount(), 2);
    EXPECT_TRUE(target.HasSubpaths());
    ExpectCubic(target.GetSegmentY(1), 1, 1, 3, 3);
    target.LineTo(4, 4); // current point copied too
    ExpectCubic(target.GetSegmentX(2), 2, 2, 4, 4);

    PathProbe fine;
    fine.SetPrecision(1);
    fine = source;
    EXPECT_EQ(fine.Precision(), 1);

    // Source and target are the same object here, so assignment must not empty its own segments
    // before copying them.
    CBezierPath& self = source;
    self = static_cast<const CBezierPath&>(source);
    EXPECT_EQ(source.GetSegmentCount(), 2);
    EXPECT_EQ(source.Precision(), 1);

    const CBezierPath copy(source);
    EXPECT_EQ(copy.GetSegmentCount(), 2);
}

TEST(CBezierPath, SubpathsFollowTheFlags)
{
    CBezierPath built;
    built.MoveTo(0, 0);
    built.LineTo(1, 0);
    built.LineTo(1, 1);
    EXPECT_TRUE(built.HasSubpaths());

    CBezierPath lines;
    lines.LineTo(1, 0);
    EXPECT_FALSE(lines.HasSubpaths());

    PathProbe sized;
    sized.Resize(3);
    EXPECT_EQ(sized.GetSegmentCount(), 3);
    EXPECT_EQ(sized.FlagCount(), 0u);
    EXPECT_FALSE(sized.HasSubpaths());
    ExpectCubic(sized.GetSegmentX(2), 0, 0, 0, 0);

    // Resize(3) added no flags, so this call stores the first flag while adding the fourth
    // segment. Flag positions therefore need not match segment indices after a resize.
    sized.MoveTo(2, 2);
    sized.Resize(1); // drops segments, never flags
    EXPECT_EQ(sized.GetSegmentCount(), 1);
    EXPECT_EQ(sized.FlagCount(), 1u);
    // A negative size acts as zero.
    sized.Resize(-5);
    EXPECT_EQ(sized.GetSegmentCount(), 0);
}

TEST(CBezierPath, SegmentBounds)
{
    CBezierPath path;
    path.SetCurrentPoint(0.9, 0.9);
    // The box covers the control points, not the tighter curve. The x values truncate to 0, 2, 3
    // and 1, and the size counts both end pixels: 3 - 0 + 1 = 4.
    path.CurveTo(2.5, 0.2, 3.99, 1.7, 1, 3);
    EXPECT_EQ(path.GetSegmentBounds(0), NRECT(0, 0, 4, 4));

    // Truncation toward zero: -0.5 lands on pixel 0, -1.5 on -1.
    path.SetCurrentPoint(-1.5, -0.5);
    path.LineTo(2.0, 1.0);
    EXPECT_EQ(path.GetSegmentBounds(1), NRECT(-1, 0, 4, 2));
}

TEST(CBezierPath, SegmentBoundsOfBrokenValuesStayDefined)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CBezierPath path;
    // A control point is skipped as a pair when one coordinate is NaN. The valid y of 5 is dropped
    // too; otherwise the height would be 3, not 1.
    path.SetCurrentPoint(nan, 5.0);
    path.LineTo(2.0, 3.0);
    // The NaN controls add nothing; the two good ones do.
    EXPECT_EQ(path.GetSegmentBounds(0), NRECT(2, 3, 1, 1));

    // These values lie far beyond the int range, so the conversion has to limit them first, and
    // the extent must stay positive instead of wrapping.
    path.SetCurrentPoint(-inf, 1e300);
    path.LineTo(inf, -1e300);
    const NRECT r = path.GetSegmentBounds(1);
    EXPECT_LT(r.x, -1000000);
    EXPECT_GT(r.x + r.width, 1000000);
    EXPECT_GT(r.width, 0);
    EXPECT_GT(r.height, 0);
}

} // namespace
} // namespace kiln
