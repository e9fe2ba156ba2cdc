#include "geometry/ContourCleanup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiln {
namespace {

using P = CVector2<double>;

// Every pixel corner along the sides of a w x h box at (x, y), clockwise on
// screen, starting `start` points after the top-left corner: what the
// tracer hands over for a filled rectangle.
PointList TracedBox(int x, int y, int w, int h, int start = 0)
{
    PointList pts;
    for (int i = 0; i < w; ++i)
        pts.emplace_back(x + i, y);
    for (int i = 0; i < h; ++i)
        pts.emplace_back(x + w, y + i);
    for (int i = 0; i < w; ++i)
        pts.emplace_back(x + w - i, y + h);
    for (int i = 0; i < h; ++i)
        pts.emplace_back(x, y + h - i);
    PointList rotated(pts.begin() + start, pts.end());
    rotated.insert(rotated.end(), pts.begin(), pts.begin() + start);
    return rotated;
}

void ExpectPoints(const PointList& got, const PointList& want, double eps = 0.0)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, eps) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, eps) << "point " << i;
    }
}

// The removal and merge as first conceived: take the first point that
// qualifies, then rescan from the start. Quadratic, but the plain statement
// of what the linear passes must reproduce.
bool Redundant(const P& a, const P& p, const P& b)
{
    return (a.x == p.x && p.x == b.x) || (a.y == p.y && p.y == b.y)
        || ((a.x + b.x) * 0.5 == p.x && (a.y + b.y) * 0.5 == p.y);
}

int RescanRemove(PointList& c)
{
    int removed = 0;
    for (bool found = true; found && c.size() > 3;) {
        found = false;
        const size_t n = c.size();
        for (size_t i = 0; i < n; ++i) {
            if (Redundant(c[(i + n - 1) % n], c[i], c[(i + 1) % n])) {
                c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
                ++removed;
                found = true;
                break;
            }
        }
    }
    return removed;
}

int RescanMerge(PointList& c)
{
    int merges = 0;
    for (bool found = true; found && c.size() > 3;) {
        found = false;
        const size_t n = c.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            P& a = c[i];
            const P& b = c[j];
            if (std::trunc(a.x) != a.x || std::trunc(a.y) != a.y || std::trunc(b.x) != b.x || std::trunc(b.y) != b.y)
                continue;
            if (std::fabs(a.x - b.x) + std::fabs(a.y - b.y) != 1.0)
                continue;
            if (ContourDominantAxis(c, static_cast<int>(i)) == 1)
                a.x = (a.x + b.x) * 0.5;
            else
                a.y = (a.y + b.y) * 0.5;
            c.erase(c.begin() + static_cast<std::ptrdiff_t>(j));
            ++merges;
            found = true;
            break;
        }
    }
    return merges;
}

// A closed staircase: steps of `run` pixels across and `rise` down, every
// pixel corner listed, closed along the two straight legs.
PointList Staircase(int steps, int run, int rise)
{
    PointList pts;
    int x = 0;
    int y = 0;
    for (int s = 0; s < steps; ++s) {
        for (int i = 0; i < run; ++i)
            pts.emplace_back(x++, y);
        for (int i = 0; i < rise; ++i)
            pts.emplace_back(x, y++);
    }
    for (; x > 0; --x)
        pts.emplace_back(x, y);
    for (; y > 0; --y)
        pts.emplace_back(x, y);
    return pts;
}

TEST(ContourDominantAxis, NeighboursTwoStepsAway)
{
    const PointList c = { { 0, 0 }, { 5, 0 }, { 9, 1 }, { 5, 8 }, { 0, 8 } };
    EXPECT_EQ(ContourDominantAxis(c, 0), 1) << "(5, 8) to (9, 1): taller than wide";
    EXPECT_EQ(ContourDominantAxis(c, 1), 0) << "(0, 8) to (5, 8)";
    EXPECT_EQ(ContourDominantAxis(c, 4), 0) << "(9, 1) to (5, 0)";
    EXPECT_EQ(ContourDominantAxis({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }, 0), 1) << "a tie counts as vertical";
    const PointList triangle = { { 0, 0 }, { 4, 0 }, { 0, 3 } };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ContourDominantAxis(triangle, i), -1);
    EXPECT_EQ(ContourDominantAxis(c, 5), -1) << "out of range";
}

TEST(RemoveRedundantContourPoints, RectangleKeepsItsFourCorners)
{
    PointList c = TracedBox(2, 3, 6, 4);
    EXPECT_EQ(RemoveRedundantContourPoints(c), 16);
    ExpectPoints(c, { { 2, 3 }, { 8, 3 }, { 8, 7 }, { 2, 7 } });

    // Starting mid-side, the corners come out in the same ring order from
    // the first corner after the start.
    c = TracedBox(2, 3, 6, 4, 3);
    EXPECT_EQ(RemoveRedundantContourPoints(c), 16);
    ExpectPoints(c, { { 8, 3 }, { 8, 7 }, { 2, 7 }, { 2, 3 } });
}

TEST(RemoveRedundantContourPoints, MidpointsAndRepeats)
{
    // (2, 2) lies halfway along the diagonal; (4, 0) repeats.
    PointList c = { { 0, 0 }, { 2, 2 }, { 4, 4 }, { 4, 0 }, { 4, 0 }, { 1, -3 } };
    EXPECT_EQ(RemoveRedundantContourPoints(c), 2);
    ExpectPoints(c, { { 0, 0 }, { 4, 4 }, { 4, 0 }, { 1, -3 } });
}

TEST(RemoveRedundantContourPoints, StopsAtThreePoints)
{
    // All on one vertical line: every point is redundant, but a contour is
    // never removed down past a triangle.
    PointList c = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 } };
    EXPECT_EQ(RemoveRedundantContourPoints(c), 1);
    ExpectPoints(c, { { 0, 1 }, { 0, 2 }, { 0, 3 } });

    c = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 } };
    EXPECT_EQ(RemoveRedundantContourPoints(c), 3);
    EXPECT_EQ(c.size(), 3u);
}

TEST(ContourCleanup, ThreePointsAreLeftAlone)
{
    const PointList triangle = { { 0, 0 }, { 1, 0 }, { 1, 1 } };
    PointList c = triangle;
    EXPECT_EQ(RemoveRedundantContourPoints(c), 0);
    EXPECT_EQ(MergeContourSteps(c), 0);
    SmoothContourPoints(c, 30.0);
    ExpectPoints(c, triangle);

    PointList empty;
    EXPECT_EQ(RemoveRedundantContourPoints(empty), 0);
    EXPECT_EQ(MergeContourSteps(empty), 0);
    SmoothContourPoints(empty, 30.0);
    EXPECT_TRUE(empty.empty());
}

TEST(MergeContourSteps, StepAcrossBecomesAHalfPoint)
{
    // Around (3, 5) the contour runs mostly vertically: (0, -5) to (5, 20).
    PointList c = { { 3, 5 }, { 4, 5 }, { 5, 20 }, { 0, 20 }, { 0, -5 }, { 2, -5 } };
    EXPECT_EQ(MergeContourSteps(c), 1);
    ExpectPoints(c, { { 3.5, 5 }, { 5, 20 }, { 0, 20 }, { 0, -5 }, { 2, -5 } });

    // Mostly horizontally: (-20, 10) to (20, 7).
    c = { { 3, 5 }, { 3, 6 }, { 20, 7 }, { 20, 10 }, { -20, 10 }, { -20, 4 } };
    EXPECT_EQ(MergeContourSteps(c), 1);
    ExpectPoints(c, { { 3, 5.5 }, { 20, 7 }, { 20, 10 }, { -20, 10 }, { -20, 4 } });
}

TEST(MergeContourSteps, StepAlongDropsThePointAndFractionsStay)
{
    // A step along a vertical run drops its second point; the first stays
    // whole, now two pixels from its new successor.
    PointList c = { { 3, 5 }, { 3, 6 }, { 3, 7 }, { 3, 9 }, { 9, 9 }, { 9, -9 }, { 0, -9 } };
    EXPECT_EQ(MergeContourSteps(c), 1);
    ExpectPoints(c, { { 3, 5 }, { 3, 7 }, { 3, 9 }, { 9, 9 }, { 9, -9 }, { 0, -9 } });

    // A point with a half coordinate is never merged, nor is its predecessor.
    c = { { 3.5, 5 }, { 4.5, 5 }, { 5, 20 }, { 0, 20 }, { 0, -5 }, { 3, -5 }, { 3, -4 } };
    PointList before = c;
    before.erase(before.begin() + 6);
    EXPECT_EQ(MergeContourSteps(c), 1) << "only (3, -5) with (3, -4), along the run";
    ExpectPoints(c, before);
}

TEST(MergeContourSteps, LastPointMergesWithTheFirst)
{
    // Point 0 goes, so the contour now starts at the old point 1.
    PointList c = { { 4, 5 }, { 4, 30 }, { 0, 20 }, { 0, -5 }, { 3, 5 } };
    EXPECT_EQ(MergeContourSteps(c), 1);
    ExpectPoints(c, { { 4, 30 }, { 0, 20 }, { 0, -5 }, { 3.5, 5 } });
}

TEST(MergeContourSteps, BrokenCoordinatesAreNotMerged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PointList c = { { nan, 0 }, { 1, 0 }, { inf, 5 }, { 1, 5 }, { 9, 9 } };
    EXPECT_EQ(MergeContourSteps(c), 0);
    EXPECT_EQ(c.size(), 5u);
}

TEST(ContourCleanup, LinearPassesMatchRescanning)
{
    const PointList shapes[] = {
        Staircase(12, 1, 1),
        Staircase(9, 2, 1),
        Staircase(7, 1, 3),
        Staircase(5, 3, 2),
        TracedBox(0, 0, 1, 1),
        TracedBox(-3, 2, 1, 7, 4),
    };
    for (const PointList& shape : shapes) {
        for (size_t start = 0; start < shape.size(); start += 3) {
            PointList c(shape.begin() + static_cast<std::ptrdiff_t>(start), shape.end());
            c.insert(c.end(), shape.begin(), shape.begin() + static_cast<std::ptrdiff_t>(start));
            PointList want = c;

            EXPECT_EQ(RemoveRedundantContourPoints(c), RescanRemove(want));
            ExpectPoints(c, want);
            EXPECT_EQ(MergeContourSteps(c), RescanMerge(want));
            ExpectPoints(c, want);
            EXPECT_EQ(RemoveRedundantContourPoints(c), RescanRemove(want));
            ExpectPoints(c, want);
        }
    }
}

TEST(ContourCleanup, NoRedundantPointIsLeft)
{
    PointList c = Staircase(40, 2, 1);
    RemoveRedundantContourPoints(c);
    MergeContourSteps(c);
    RemoveRedundantContourPoints(c);
    const size_t n = c.size();
    ASSERT_GT(n, 3u);
    for (size_t i = 0; i < n; ++i)
        EXPECT_FALSE(Redundant(c[(i + n - 1) % n], c[i], c[(i + 1) % n])) << i;
}

// A contour with point 2 at the origin, its neighbours given, closed far
// away so that the far points do not matter.
PointList AroundOrigin(P before2, P before1, P after1, P after2)
{
    return { before2, before1, { 0, 0 }, after1, after2, { after2.x, 50 }, { before2.x, 50 } };
}

TEST(SmoothContourPoints, CornersStayStraightRunsAverage)
{
    // A right angle is a corner whatever the threshold.
    PointList c = AroundOrigin({ -2, 0 }, { -1, 0 }, { 0, 1 }, { 0, 2 });
    SmoothContourPoints(c, 180.0);
    EXPECT_EQ(c[2].x, 0.0);
    EXPECT_EQ(c[2].y, 0.0);

    // On a straight line both turns are 0: the weighted mean.
    c = AroundOrigin({ -3, 0 }, { -1, 0 }, { 3, 0 }, { 5, 0 });
    SmoothContourPoints(c, 30.0);
    EXPECT_NEAR(c[2].x, 0.3333 * -1 + 0.3333 * 3, 1e-12);
    EXPECT_EQ(c[2].y, 0.0);
}

TEST(SmoothContourPoints, TurnsAreFoldedIntoHalfACircle)
{
    // Running in +x, a diagonal step that goes down the screen turns by 45
    // degrees, the same as one going up: both are smoothed. (Unfolded, the
    // first would measure 315 and stay a corner.)
    PointList down = AroundOrigin({ -2, 0 }, { -1, 0 }, { 1, 1 }, { 3, 1 });
    PointList up = AroundOrigin({ -2, 0 }, { -1, 0 }, { 1, -1 }, { 3, -1 });
    SmoothContourPoints(down, 30.0);
    SmoothContourPoints(up, 30.0);
    EXPECT_NEAR(down[2].x, 0.0, 1e-12);
    EXPECT_NEAR(down[2].y, 0.3333, 1e-12);
    EXPECT_NEAR(up[2].x, 0.0, 1e-12);
    EXPECT_NEAR(up[2].y, -0.3333, 1e-12);

    // turn2 decides too: 45 degrees between the far neighbours is a corner
    // at threshold 30 and not at 50.
    PointList sharp = AroundOrigin({ -2, 0 }, { -1, 0 }, { 1, 1 }, { 2, 2 });
    PointList kept = sharp;
    SmoothContourPoints(kept, 30.0);
    EXPECT_EQ(kept[2].y, 0.0);
    SmoothContourPoints(sharp, 50.0);
    EXPECT_NEAR(sharp[2].y, 0.3333, 1e-12);
}

TEST(SmoothContourPoints, UsesTheUnchangedInput)
{
    // Unevenly spaced on a line: each mean is taken from the original
    // neighbours, not from one already smoothed.
    PointList c = { { -10, 0 }, { -6, 0 }, { -3, 0 }, { -2, 0 }, { 0, 0 }, { 1, 0 }, { 3, 0 }, { 6, 0 }, { 10, 0 },
        { 10, 40 }, { -10, 40 } };
    SmoothContourPoints(c, 30.0);
    EXPECT_NEAR(c[4].x, 0.3333 * -2 + 0.3333 * 1, 1e-12);
    EXPECT_NEAR(c[5].x, 0.3334 * 1 + 0.3333 * 3, 1e-12);
}

TEST(SmoothContourPoints, EqualNeighboursPointAlongPlusX)
{
    // The pair of equal points has direction 0, along +x: straight on for a
    // run going in -x, a reversal (a corner) for one going in +x.
    PointList c = AroundOrigin({ 2, 0 }, { 0, 0 }, { -1, 0 }, { -2, 0 });
    SmoothContourPoints(c, 30.0);
    EXPECT_NEAR(c[2].x, -0.3333, 1e-12);
    c = AroundOrigin({ -2, 0 }, { 0, 0 }, { 1, 0 }, { 2, 0 });
    SmoothContourPoints(c, 30.0);
    EXPECT_EQ(c[2].x, 0.0);
}

} // namespace
} // namespace kiln
