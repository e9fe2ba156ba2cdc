/*
 * Checks the plane geometry of CLine, which is built from the x and y of two points. Intersect and
 * ClosestPoint treat it as an endless line, while ProjectsOntoSegment asks about the stretch
 * between the two points. Each result is written into variables of the caller, preset to values
 * that do not match the first expected ones.
 */
#include "util/CLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln {
namespace {

using V = CVector2<double>;

TEST(CLineTest, Intersect)
{
    V p(-1, -1);
    EXPECT_TRUE(CLine(0, 2, 9, 2).Intersect(CLine(5, 0, 5, 9), p));
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.y, 2);
    EXPECT_TRUE(CLine(5, 0, 5, 9).Intersect(CLine(0, 2, 9, 2), p));
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.y, 2);

    // Oblique against horizontal and vertical, from both sides.
    EXPECT_TRUE(CLine(0, 0, 2, 4).Intersect(CLine(0, 3, 1, 3), p));
    // The line y = 2x reaches height 3 at x = 1.5, beyond the horizontal line's second point at x
    // = 1, so the crossing need not lie between the given points.
    EXPECT_DOUBLE_EQ(p.x, 1.5);
    EXPECT_DOUBLE_EQ(p.y, 3);
    EXPECT_TRUE(CLine(0, 3, 1, 3).Intersect(CLine(0, 0, 2, 4), p));
    EXPECT_DOUBLE_EQ(p.x, 1.5);
    EXPECT_TRUE(CLine(0, 0, 2, 4).Intersect(CLine(1, 0, 1, 7), p));
    EXPECT_DOUBLE_EQ(p.y, 2);
    EXPECT_TRUE(CLine(1, 0, 1, 7).Intersect(CLine(0, 0, 2, 4), p));
    EXPECT_DOUBLE_EQ(p.x, 1);
    EXPECT_DOUBLE_EQ(p.y, 2);

    // Two oblique lines.
    EXPECT_TRUE(CLine(0, 0, 1, 1).Intersect(CLine(0, 4, 1, 3), p));
    // y = x meets y = 4 - x at (2, 2), outside both pairs of points.
    EXPECT_DOUBLE_EQ(p.x, 2);
    EXPECT_DOUBLE_EQ(p.y, 2);
}

TEST(CLineTest, ParallelLinesDoNotIntersect)
{
    // The preset must survive the four refused calls, as the last two checks confirm.
    V p(-7, -7);
    EXPECT_FALSE(CLine(0, 1, 5, 1).Intersect(CLine(0, 3, 5, 3), p));
    EXPECT_FALSE(CLine(1, 0, 1, 5).Intersect(CLine(3, 0, 3, 5), p));
    EXPECT_FALSE(CLine(0, 0, 1, 1).Intersect(CLine(0, 1, 1, 2), p));
    EXPECT_FALSE(CLine(0, 0, 1, 1).Intersect(CLine(0, 0, 2, 2), p)) << "the same line has no single crossing";
    EXPECT_DOUBLE_EQ(p.x, -7);
    EXPECT_DOUBLE_EQ(p.y, -7);
}

TEST(CLineTest, ClosestPoint)
{
    struct Case {
        CLine line;
        V point;
        double distance, footX, footY;
    };
    // When both points coincide, the distance is reported as 0 and the foot is that point,
    // wherever the asked point lies. In the fourth case (0, 2) drops onto y = x at (1, 1), a
    // distance of sqrt(2).
    const Case cases[] = {
        { CLine(0, 0, 10, 0), V(3, 4), 4, 3, 0 },
        { CLine(1, 1, 1, 1), V(3, 4), 0, 1, 1 },
        { CLine(2, 0, 2, 10), V(-1, 5), 3, 2, 5 },
        { CLine(0, 0, 1, 1), V(0, 2), std::sqrt(2.0), 1, 1 },
        { CLine(0, 0, 2, 2), V(1, 1), 0, 1, 1 },
    };
    for (const Case& c : cases) {
        double d = -1, fx = -1, fy = -1;
        c.line.ClosestPoint(c.point, d, fx, fy);
        EXPECT_NEAR(d, c.distance, 1e-12) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(fx, c.footX, 1e-12);
        EXPECT_NEAR(fy, c.footY, 1e-12);
    }
}

TEST(CLineTest, ProjectsOntoSegment)
{
    const CLine segment(0, 0, 10, 0);
    // Just the position along the segment matters: (5, 3) and (10, 7) count although they are off
    // the line, while (11, 0) lies on the line but past its end.
    EXPECT_TRUE(segment.ProjectsOntoSegment(V(5, 3)));
    EXPECT_FALSE(segment.ProjectsOntoSegment(V(11, 0)));
    EXPECT_FALSE(segment.ProjectsOntoSegment(V(-0.5, 2)));
    EXPECT_TRUE(segment.ProjectsOntoSegment(V(10, 7))) << "the end is included";
    EXPECT_TRUE(segment.ProjectsOntoSegment(V(0, 0)));
}

} // namespace
} // namespace kiln
