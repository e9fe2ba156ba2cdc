#include "geometry/CShape2.h"
#include "geometry/PolygonWinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kiln {
namespace {

using P = CVector2<double>;

void ExpectPoints(const PointList& got, const PointList& want, double eps = 1e-9)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, eps) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, eps) << "point " << i;
    }
}

// Clockwise on screen (y downward): right along the top, down the right side.
const PointList kBox = { { 0, 0 }, { 100, 0 }, { 100, 60 }, { 0, 60 } };

// Half of a ring about the origin, below the x axis on screen: three points
// on the outer arc (radius 100), 21 on the hollow inner one (radius 60).
// Most of its vertices turn against its winding.
PointList Crescent()
{
    PointList pts;
    for (int k = 0; k < 3; ++k) {
        const double a = std::numbers::pi * k / 2;
        pts.emplace_back(100 * std::cos(a), 100 * std::sin(a));
    }
    for (int k = 0; k <= 20; ++k) {
        const double a = std::numbers::pi * (1.0 - k / 20.0);
        pts.emplace_back(60 * std::cos(a), 60 * std::sin(a));
    }
    return pts;
}

TEST(PolygonOrientation, SignOfTheEnclosedArea)
{
    EXPECT_EQ(PolygonOrientation(kBox), -1);
    const PointList reversed(kBox.rbegin(), kBox.rend());
    EXPECT_EQ(PolygonOrientation(reversed), 1);
    EXPECT_EQ(PolygonOrientation({ { 0, 0 }, { 5, 5 } }), 0);
    EXPECT_EQ(PolygonOrientation({ { 0, 0 }, { 5, 5 }, { 9, 9 } }), 0) << "no area";
    EXPECT_EQ(PolygonOrientation({}), 0);
    // Far from the origin the area is still found.
    EXPECT_EQ(PolygonOrientation({ { 1e9, 1e9 }, { 1e9 + 1, 1e9 }, { 1e9 + 1, 1e9 + 1 } }), -1);
    // A crescent goes by its area, not by how many of its corners turn
    // which way.
    EXPECT_EQ(PolygonOrientation(Crescent()), -1);
}

TEST(CShape2Frame, RectangleInsetByTheWidth)
{
    CShape2 s;
    s.SetFrameOutline(kBox, 10, true);
    ASSERT_EQ(s.contours.size(), 2u);
    ExpectPoints(s.contours[0], { { 10, 10 }, { 90, 10 }, { 90, 50 }, { 10, 50 } });
    ExpectPoints(s.contours[1], kBox, 0.0);

    const PointList reversed(kBox.rbegin(), kBox.rend());
    s.SetFrameOutline(reversed, 10, true);
    ExpectPoints(s.contours[0], { { 10, 50 }, { 90, 50 }, { 90, 10 }, { 10, 10 } });
    ExpectPoints(s.contours[1], reversed, 0.0);

    s.SetFrameOutline(kBox, 0, true);
    ExpectPoints(s.contours[0], s.contours[1], 0.0);

    // Too wide: turned inside out, not clipped.
    s.SetFrameOutline(kBox, 40, true);
    ExpectPoints(s.contours[0], { { 40, 40 }, { 60, 40 }, { 60, 20 }, { 40, 20 } });

    // Outward when asked for the outside.
    s.SetFrameOutline(kBox, 10, false);
    ExpectPoints(s.contours[0], { { -10, -10 }, { 110, -10 }, { 110, 70 }, { -10, 70 } });
}

TEST(CShape2Frame, CollinearPointAndDegenerateInput)
{
    CShape2 s;
    s.SetFrameOutline({ { 0, 0 }, { 40, 0 }, { 100, 0 }, { 100, 60 }, { 0, 60 } }, 10, true);
    ASSERT_EQ(s.contours[0].size(), 5u);
    ExpectPoints({ s.contours[0][1], s.contours[1][1] }, { { 40, 10 }, { 40, 0 } });

    s.SetFrameOutline({}, 10, true);
    ASSERT_EQ(s.contours.size(), 2u);
    EXPECT_TRUE(s.contours[0].empty());
    EXPECT_TRUE(s.contours[1].empty());

    s.SetFrameOutline({ { 7, 9 } }, 10, true);
    ASSERT_EQ(s.contours.size(), 2u);
    ExpectPoints(s.contours[0], { { 7, 9 } }, 0.0);
    ExpectPoints(s.contours[1], { { 7, 9 } }, 0.0);
}

TEST(CShape2Frame, CrescentIsFramedOnItsInside)
{
    CShape2 s;
    const PointList crescent = Crescent();
    s.SetFrameOutline(crescent, 5, true);
    ASSERT_EQ(s.contours[0].size(), crescent.size());
    for (const P& p : s.contours[0]) {
        const double r = std::hypot(p.x, p.y);
        EXPECT_GT(r, 60.0) << p.x << "," << p.y;
        EXPECT_LT(r, 100.0) << p.x << "," << p.y;
        EXPECT_GT(p.y, 0.0) << p.x << "," << p.y;
    }
}

} // namespace
} // namespace kiln
