#include "geometry/CShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kiln {
namespace {

using P = CVector2<double>;
constexpr double kPi = std::numbers::pi;

void ExpectPoints(const PointList& got, const PointList& want, double eps = 1e-12)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, eps) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, eps) << "point " << i;
    }
}

double Distance(const P& a, const P& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(CShapeLines, BandWedgeAndKite)
{
    CShape s;
    // Travelling down the screen, the right-hand normal points to -x.
    s.SetTaperedLine(0, 0, 4, 0, 10, 2);
    ExpectPoints(s.points, { { -4, 0 }, { 4, 0 }, { 2, 10 }, { -2, 10 } });

    s.SetWedge(0, 0, 10, 0, 3);
    ExpectPoints(s.points, { { 0, 3 }, { 0, -3 }, { 10, 0 } });

    s.SetKite(0, 0, 10, 0, 2, 0.5);
    ExpectPoints(s.points, { { 0, 0 }, { 5, 2 }, { 10, 0 }, { 5, -2 } });
    s.SetKite(0, 0, 10, 0, 2, 0.0);
    ExpectPoints(s.points, { { 0, 0 }, { 0, 2 }, { 10, 0 }, { 0, -2 } });

    // The normal carries the residue of cos(pi/2), exactly as computed.
    s.SetWedge(0, 0, 3, 4, 5);
    const double c = std::cos(kPi / 2);
    const double sn = std::sin(kPi / 2);
    const P n(0.6 * c - 0.8 * sn, 0.6 * sn + 0.8 * c);
    EXPECT_EQ(s.points[0].x, 5 * n.x);
    EXPECT_EQ(s.points[0].y, 5 * n.y);
}

TEST(CShapeLines, ZeroLengthFiguresCollapse)
{
    CShape s;
    s.SetTaperedLine(7, 8, 5, 7, 8, 3);
    ExpectPoints(s.points, { { 7, 8 }, { 7, 8 }, { 7, 8 }, { 7, 8 } }, 0.0);
    s.SetWedge(7, 8, 7, 8, 5);
    ExpectPoints(s.points, { { 7, 8 }, { 7, 8 }, { 7, 8 } }, 0.0);
}

TEST(CShapeLines, TwoPointPolylineIsARectangle)
{
    CShape s;
    s.SetPolylineOutline({ { 0, 0 }, { 10, 0 } }, 4);
    ExpectPoints(s.points, { { 0, 2 }, { 10, 2 }, { 10, -2 }, { 0, -2 } });
}

TEST(CShapeLines, FewerThanTwoPointsKeepTheShape)
{
    CShape s;
    s.SetWedge(0, 0, 10, 0, 3);
    const PointList before = s.points;
    s.SetPolylineOutline({ { 5, 5 } }, 4);
    ExpectPoints(s.points, before, 0.0);
    s.SetPolylineOutline({}, 4);
    ExpectPoints(s.points, before, 0.0);
}

TEST(CShapeLines, MitredJoins)
{
    CShape s;
    // Right angle: both join points 5 * sqrt(2) from the vertex.
    s.SetPolylineOutline({ { 0, 0 }, { 10, 0 }, { 10, 10 } }, 10);
    ASSERT_EQ(s.points.size(), 6u);
    EXPECT_NEAR(Distance(s.points[1], { 10, 0 }), 5 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(Distance(s.points[4], { 10, 0 }), 5 * std::sqrt(2.0), 1e-9);
    ExpectPoints({ s.points[1], s.points[4] }, { { 5, 5 }, { 15, -5 } }, 1e-9);

    // A turn of 175 degrees: no mitre limit, 5 / cos(87.5 deg) out.
    const double turn = 175.0 * kPi / 180.0;
    const P vertex(100, 0);
    s.SetPolylineOutline({ { 0, 0 }, vertex, { 100 + 100 * std::cos(turn), 100 * std::sin(turn) } }, 10);
    const double expected = 5.0 / std::cos(87.5 * kPi / 180.0);
    EXPECT_NEAR(expected, 114.6, 0.05);
    EXPECT_NEAR(Distance(s.points[1], vertex), expected, 1e-6);
    EXPECT_NEAR(Distance(s.points[4], vertex), expected, 1e-6);
}

TEST(CShapeLines, ParallelNeighboursTakeTheStraightOffset)
{
    CShape s;
    // Collinear on a slant with uneven spacing: the two offset lines are the
    // same line, and the join is the plain offset of the middle point (not a
    // "crossing" picked out of rounding noise somewhere along them).
    const double slants[] = { 0.3, 1.0, 2.2, -0.7 };
    for (const double a : slants) {
        const P p0(10, 20);
        const P p1(10 + 1.37 * std::cos(a), 20 + 1.37 * std::sin(a));
        const P p2(10 + 4.28 * std::cos(a), 20 + 4.28 * std::sin(a));
        s.SetPolylineOutline({ p0, p1, p2 }, 10);
        ASSERT_EQ(s.points.size(), 6u);
        const P n(-std::sin(a), std::cos(a));
        EXPECT_NEAR(s.points[1].x, p1.x + 5 * n.x, 1e-9) << a;
        EXPECT_NEAR(s.points[1].y, p1.y + 5 * n.y, 1e-9) << a;
        EXPECT_NEAR(s.points[4].x, p1.x - 5 * n.x, 1e-9) << a;
        EXPECT_NEAR(s.points[4].y, p1.y - 5 * n.y, 1e-9) << a;
    }

    // Doubling back: the offset lines are parallel and apart.
    s.SetPolylineOutline({ { 0, 0 }, { 10, 5 }, { 0, 0 } }, 4);
    const P n(-5 / std::sqrt(125.0), 10 / std::sqrt(125.0));
    EXPECT_NEAR(s.points[1].x, 10 + 2 * n.x, 1e-9);
    EXPECT_NEAR(s.points[1].y, 5 + 2 * n.y, 1e-9);
    EXPECT_NEAR(s.points[4].x, 10 - 2 * n.x, 1e-9);
    EXPECT_NEAR(s.points[4].y, 5 - 2 * n.y, 1e-9);
}

TEST(CShapeLines, ZeroLengthSegments)
{
    CShape s;
    // At a cap the zero normal leaves the end point itself.
    s.SetPolylineOutline({ { 3, 4 }, { 3, 4 } }, 6);
    ExpectPoints(s.points, { { 3, 4 }, { 3, 4 }, { 3, 4 }, { 3, 4 } }, 0.0);

    // At a join the collapsed segment is a single point, which the line
    // intersection reads as horizontal: the join lands on the other offset
    // line at the vertex's height.
    s.SetPolylineOutline({ { 0, 0 }, { 0, 0 }, { 10, 10 } }, 4);
    ASSERT_EQ(s.points.size(), 6u);
    const double h = 2.0 / std::sqrt(2.0);
    EXPECT_NEAR(s.points[1].y, 0.0, 1e-12);
    EXPECT_NEAR(s.points[1].x, -2 * h, 1e-9);
    EXPECT_NEAR(s.points[4].x, 2 * h, 1e-9);
}

} // namespace
} // namespace kiln
