#include "geometry/CBezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kiln {
namespace {

struct PathProbe : CBezierPath {
    size_t FlagCount() const { return m_moveTo.size(); }
};

struct Cubic {
    double p0, c1, c2, p3;
};

void ExpectNear(const CBezier* b, const Cubic& want, double tol = 1e-9)
{
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->p0, want.p0, tol);
    EXPECT_NEAR(b->c1, want.c1, tol);
    EXPECT_NEAR(b->c2, want.c2, tol);
    EXPECT_NEAR(b->p3, want.p3, tol);
}

bool IsStraightSegment(const CBezierPath& path, int i)
{
    return path.GetSegmentX(i)->IsStraight() && path.GetSegmentY(i)->IsStraight();
}

// A path with one known segment, to see that refused calls leave it alone.
CBezierPath OneLine()
{
    CBezierPath path;
    path.SetCurrentPoint(1, 2);
    path.LineTo(3, 4);
    return path;
}

TEST(CBezierPathSmooth, TooFewPointsLeaveThePathAsItWas)
{
    const PointList one = { { 5, 5 } };
    const PointList two = { { 5, 5 }, { 6, 6 } };

    CBezierPath open = OneLine();
    open.SetSmoothOpen(one, 1.0);
    CBezierPath closed = OneLine();
    closed.SetSmoothClosed(two, 1.0);
    CBezierPath cornered = OneLine();
    std::vector<bool> corners = { true, false, true };
    cornered.SetSmoothOpenCorners(one, 1.0, corners);

    for (const CBezierPath* path : { &open, &closed, &cornered }) {
        ASSERT_EQ(path->GetSegmentCount(), 1);
        ExpectNear(path->GetSegmentX(0), { 1, 1, 3, 3 });
        ExpectNear(path->GetSegmentY(0), { 2, 2, 4, 4 });
    }
    EXPECT_EQ(corners, (std::vector<bool> { true, false, true }));
}

TEST(CBezierPathSmooth, PhantomPoints)
{
    // Evenly spaced collinear points: reflections of the inner neighbours.
    const PointList line = { { 0, 0 }, { 10, 0 }, { 20, 0 } };
    for (int i : { -1, -5 }) {
        const CVector2<double> p = CBezierPath::GetSmoothPoint(line, i);
        EXPECT_EQ(p.x, -10.0);
        EXPECT_EQ(p.y, 0.0);
    }
    for (int i : { 3, 9 }) {
        const CVector2<double> p = CBezierPath::GetSmoothPoint(line, i);
        EXPECT_EQ(p.x, 30.0);
        EXPECT_EQ(p.y, 0.0);
    }
    EXPECT_EQ(CBezierPath::GetSmoothPoint(line, 1).x, 10.0);

    // The phantoms keep turning as the polyline turns at its second point.
    const PointList bend = { { 0, 0 }, { 10, 0 }, { 10, 10 } };
    const CVector2<double> before = CBezierPath::GetSmoothPoint(bend, -1);
    const CVector2<double> after = CBezierPath::GetSmoothPoint(bend, 3);
    EXPECT_NEAR(before.x, 0.0, 1e-9);
    EXPECT_NEAR(before.y, 10.0, 1e-9);
    EXPECT_NEAR(after.x, 0.0, 1e-9);
    EXPECT_NEAR(after.y, 10.0, 1e-9);

    // One or two points: the end points themselves.
    const PointList pair = { { 1, 2 }, { 3, 4 } };
    EXPECT_EQ(CBezierPath::GetSmoothPoint(pair, -1).x, 1.0);
    EXPECT_EQ(CBezierPath::GetSmoothPoint(pair, 2).x, 3.0);
    EXPECT_EQ(CBezierPath::GetSmoothPoint(PointList { { 7, 8 } }, -1).y, 8.0);
    // No points: the origin, not a read past the list.
    EXPECT_EQ(CBezierPath::GetSmoothPoint(PointList {}, 0).x, 0.0);
}

TEST(CBezierPathSmooth, OpenCurveHandles)
{
    struct Case {
        PointList pts;
        double tension;
        Cubic x0; // X cubic of segment 0
    };
    const Case cases[] = {
        // Two points: straight whatever the tension.
        { { { 0, 0 }, { 10, 0 } }, 1.0, { 0, 0, 10, 10 } },
        { { { 0, 0 }, { 10, 0 } }, 3.0, { 0, 0, 10, 10 } },
        // Handles 0.6 x tension x half the chord; the first from the phantom (-10, 0).
        { { { 0, 0 }, { 10, 0 }, { 20, 0 } }, 1.0, { 0, 3, 7, 10 } },
        { { { 0, 0 }, { 10, 0 }, { 20, 0 } }, 0.5, { 0, 1.5, 8.5, 10 } },
    };
    for (const Case& c : cases) {
        CBezierPath path;
        path.SetSmoothOpen(c.pts, c.tension);
        ASSERT_EQ(path.GetSegmentCount(), static_cast<int>(c.pts.size()) - 1);
        ExpectNear(path.GetSegmentX(0), c.x0);
        ExpectNear(path.GetSegmentY(0), { 0, 0, 0, 0 });
    }
}

TEST(CBezierPathSmooth, CollinearPointsStayOnTheLine)
{
    // Unevenly spaced points on a horizontal line: every control exactly on it.
    const PointList flat = { { 0, 5 }, { 3, 5 }, { 10, 5 }, { 11, 5 }, { 30, 5 } };
    CBezierPath path;
    path.SetSmoothOpen(flat, 1.0);
    ASSERT_EQ(path.GetSegmentCount(), 4);
    for (int i = 0; i < 4; ++i) {
        ExpectNear(path.GetSegmentY(i), { 5, 5, 5, 5 }, 0.0);
    }

    // On a slanted line y = 2x, up to rounding; the curve runs forward only.
    const PointList slant = { { 0, 0 }, { 1, 2 }, { 4, 8 }, { 4.5, 9 }, { 10, 20 } };
    path.SetSmoothOpen(slant, 1.0);
    std::vector<bool> corners;
    CBezierPath cornered;
    cornered.SetSmoothOpenCorners(slant, 1.0, corners);
    EXPECT_EQ(corners, std::vector<bool>(5, false));
    for (const CBezierPath* p : { &path, &cornered }) {
        for (int i = 0; i < 4; ++i) {
            const CBezier& x = *p->GetSegmentX(i);
            const CBezier& y = *p->GetSegmentY(i);
            EXPECT_NEAR(y.c1, 2 * x.c1, 1e-9) << i;
            EXPECT_NEAR(y.c2, 2 * x.c2, 1e-9) << i;
            EXPECT_LE(x.p0, x.c1) << i;
            EXPECT_LE(x.c1, x.c2) << i;
            EXPECT_LE(x.c2, x.p3) << i;
        }
    }
}

TEST(CBezierPathSmooth, ClosedSquare)
{
    const PointList square = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    CBezierPath path;
    path.SetSmoothClosed(square, 1.0);
    ASSERT_EQ(path.GetSegmentCount(), 4);
    // Handles 0.7 x 5 = 3.5 long along the neighbours' diagonals.
    const double h = 3.5 / std::sqrt(2.0);
    ExpectNear(path.GetSegmentX(0), { 0, h, 10 - h, 10 });
    ExpectNear(path.GetSegmentY(0), { 0, -h, -h, 0 });
    EXPECT_NEAR(h, 2.475, 1e-3);
    // The last segment closes the curve back to the first point.
    ExpectNear(path.GetSegmentX(3), { 0, -h, -h, 0 });
    ExpectNear(path.GetSegmentY(3), { 10, 10 - h, h, 0 });
}

TEST(CBezierPathSmooth, CoincidentPointsGiveAZeroLengthSegment)
{
    CBezierPath open;
    open.SetSmoothOpen({ { 0, 0 }, { 5, 5 }, { 5, 5 }, { 9, 0 } }, 1.0);
    ExpectNear(open.GetSegmentX(1), { 5, 5, 5, 5 }, 0.0);
    ExpectNear(open.GetSegmentY(1), { 5, 5, 5, 5 }, 0.0);

    CBezierPath closed;
    closed.SetSmoothClosed({ { 0, 0 }, { 5, 5 }, { 5, 5 } }, 1.0);
    ExpectNear(closed.GetSegmentX(1), { 5, 5, 5, 5 }, 0.0);
}

TEST(CBezierPathSmooth, KeepsFlagsCurrentPointAndCount)
{
    const PointList pts = { { 0, 0 }, { 10, 0 }, { 20, 5 }, { 30, 0 } };

    PathProbe fresh;
    fresh.SetSmoothOpen(pts, 1.0);
    EXPECT_FALSE(fresh.HasSubpaths());
    EXPECT_EQ(fresh.FlagCount(), 0u);

    // Smoothing replaces the segments but not the flags or the current point.
    PathProbe built;
    built.MoveTo(100, 100);
    built.LineTo(200, 100);
    built.LineTo(200, 200);
    built.LineTo(100, 200);
    built.LineTo(100, 100);
    built.SetSmoothOpen(pts, 1.0);
    EXPECT_EQ(built.GetSegmentCount(), 3);
    EXPECT_EQ(built.FlagCount(), 5u);
    EXPECT_TRUE(built.HasSubpaths());
    built.LineTo(7, 8);
    ExpectNear(built.GetSegmentX(3), { 100, 100, 7, 7 });
    ExpectNear(built.GetSegmentY(3), { 100, 100, 8, 8 });

    // A closed curve grows the path to one segment per point.
    built.SetSmoothClosed(pts, 1.0);
    EXPECT_EQ(built.GetSegmentCount(), 4);
}

TEST(CBezierPathSmooth, CornersAndDroppedHandles)
{
    struct Case {
        const char* what;
        PointList pts;
        std::vector<bool> corners;
        bool allStraight;
    };
    const Case cases[] = {
        { "two right angles", { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 20, 10 } }, { false, false, false, false }, true },
        { "hairpin", { { 0, 0 }, { 10, 0 }, { 0, 1 } }, { true, true, true }, true },
        { "gentle turn", { { 0, 0 }, { 10, 0 }, { 20, 1 } }, { false, false, false }, false },
        // Two points have no turn: no corner whichever way the line runs.
        { "two points rightwards", { { 0, 0 }, { 10, 0 } }, { false, false }, true },
        { "two points leftwards", { { 10, 0 }, { 0, 0 } }, { false, false }, true },
        { "two points up-left", { { 10, 10 }, { 0, 0 } }, { false, false }, true },
    };
    for (const Case& c : cases) {
        CBezierPath path;
        std::vector<bool> corners(10, true);
        path.SetSmoothOpenCorners(c.pts, 1.0, corners);
        EXPECT_EQ(corners, c.corners) << c.what;
        ASSERT_EQ(path.GetSegmentCount(), static_cast<int>(c.pts.size()) - 1) << c.what;
        for (int i = 0; i < path.GetSegmentCount(); ++i) {
            EXPECT_EQ(IsStraightSegment(path, i), c.allStraight) << c.what << " segment " << i;
        }
    }

    // Where nothing turns sharply the curve is the plain open curve.
    const PointList gentle = { { 0, 0 }, { 10, 0 }, { 20, 1 }, { 35, 4 } };
    CBezierPath plain;
    plain.SetSmoothOpen(gentle, 0.8);
    CBezierPath cornered;
    std::vector<bool> corners;
    cornered.SetSmoothOpenCorners(gentle, 0.8, corners);
    for (int i = 0; i < 3; ++i) {
        const CBezier& a = *plain.GetSegmentX(i);
        ExpectNear(cornered.GetSegmentX(i), { a.p0, a.c1, a.c2, a.p3 }, 0.0);
        const CBezier& b = *plain.GetSegmentY(i);
        ExpectNear(cornered.GetSegmentY(i), { b.p0, b.c1, b.c2, b.p3 }, 0.0);
    }
}

TEST(CBezierPathSmooth, TurnOfExactlyFortyFiveDegreesKeepsItsHandles)
{
    CBezierPath path;
    std::vector<bool> corners;
    path.SetSmoothOpenCorners({ { 0, 0 }, { 10, 0 }, { 20, 10 } }, 1.0, corners);
    // Both handles at the middle point survive.
    EXPECT_NE(path.GetSegmentX(0)->c2, path.GetSegmentX(0)->p3);
    EXPECT_NE(path.GetSegmentX(1)->c1, path.GetSegmentX(1)->p0);

    // A sharper turn at the middle drops exactly those two handles.
    path.SetSmoothOpenCorners({ { 0, 0 }, { 10, 0 }, { 15, 10 }, { 15, 30 } }, 1.0, corners);
    EXPECT_EQ(path.GetSegmentX(0)->c2, path.GetSegmentX(0)->p3);
    EXPECT_EQ(path.GetSegmentY(0)->c2, path.GetSegmentY(0)->p3);
    EXPECT_EQ(path.GetSegmentX(1)->c1, path.GetSegmentX(1)->p0);
    EXPECT_EQ(path.GetSegmentY(1)->c1, path.GetSegmentY(1)->p0);
}

TEST(CBezierPathSmooth, HugeCoordinatesGiveFiniteHandles)
{
    const PointList pts = { { 0, 0 }, { 1e200, 0 }, { 2e200, 1e200 }, { 3e200, 1e200 } };
    CBezierPath open;
    open.SetSmoothOpen(pts, 1.0);
    CBezierPath closed;
    closed.SetSmoothClosed(pts, 1.0);
    for (const CBezierPath* path : { &open, &closed }) {
        for (int i = 0; i < path->GetSegmentCount(); ++i) {
            for (const CBezier* b : { path->GetSegmentX(i), path->GetSegmentY(i) }) {
                EXPECT_TRUE(std::isfinite(b->c1) && std::isfinite(b->c2)) << i;
            }
        }
    }
    // Handles of a tiny curve do not vanish by underflow either.
    CBezierPath tiny;
    tiny.SetSmoothOpen({ { 0, 0 }, { 1e-170, 0 }, { 2e-170, 0 } }, 1.0);
    EXPECT_GT(tiny.GetSegmentX(0)->c1, 0.0);
}

} // namespace
} // namespace kiln
