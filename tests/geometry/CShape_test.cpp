/*
 * Checks the outline builders and in-place transforms of CShape, together with the free range
 * copy, by comparing point lists with coordinates worked out by hand. Screen coordinates are
 * assumed, with y growing downwards, so clockwise means right along the top and then down. Where
 * the order of the arithmetic matters the comparison is exact; results of trigonometry mostly get
 * a small tolerance. A builder replaces the point list, which lets several tests reuse one shape
 * for case after case.
 */
#include "geometry/CShape.h"

#include "geometry/CShape2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kiln {
namespace {

constexpr double kPi = std::numbers::pi;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// An eps of 0.0 turns the check into exact equality, which callers use where the expected value is
// reached without rounding.
void ExpectPoint(const CVector2<double>& p, double x, double y, double eps = 1e-9)
{
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
}

TEST(CShape, FreshRecords)
{
    const CShape shape;
    EXPECT_TRUE(shape.points.empty());
    EXPECT_TRUE(shape.bounds.IsNull());
    CShape2 two;
    EXPECT_TRUE(two.contours.empty());
    two.contours.resize(2);
    // Two default contours are present before the call, so the empty result comes from
    // InitContours and not from a fresh record.
    two.InitContours();
    EXPECT_TRUE(two.contours.empty());
}

TEST(CShape, RotateAboutIsThreeWholePasses)
{
    CShape shape;
    shape.points = { { 0.1, 0.7 }, { 3.3, -2.9 }, { 1e-3, 123.456 } };
    const PointList before = shape.points;
    const double cx = 0.3;
    const double cy = 1.9;
    const double angles[] = { 0.0, 0.7, -2.5 };
    for (double angle : angles) {
        // RotateAbout changes the points in place; without this reset the second angle would be
        // applied on top of the first.
        shape.points = before;
        shape.RotateAbout(cx, cy, angle);
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        for (size_t i = 0; i < before.size(); ++i) {
            // The expected value takes the same three steps: move the centre to the origin, turn,
            // move back. Folding them into one formula would round differently. Even at angle 0
            // the subtraction and addition of the centre may change the last bits, so the result
            // is not compared with the input itself.
            const double x = before[i].x + -cx;
            const double y = before[i].y + -cy;
            // Bit for bit, including the round trip of angle 0.
            EXPECT_EQ(shape.points[i].x, (x * c - y * s) + cx) << angle;
            EXPECT_EQ(shape.points[i].y, (x * s + y * c) + cy) << angle;
        }
    }

    shape.points = { { 1.0, 0.0 } };
    shape.Rotate(kPi / 2);
    // (1, 0) turns to (cos, sin). kPi / 2 is not exactly half of pi, so its cosine is a tiny
    // non-zero number and comparing with 0 would fail.
    EXPECT_EQ(shape.points[0].x, std::cos(kPi / 2));
    EXPECT_EQ(shape.points[0].y, 1.0);

    shape.points = { { 1.0, 2.0 } };
    // The offset comes first in the arguments but is applied last: 1 * 3 + 10 = 13 and 2 * -1 + 20
    // = 18.
    shape.ScaleOffset(10.0, 20.0, 3.0, -1.0);
    ExpectPoint(shape.points[0], 13.0, 18.0, 0.0);

    CShape empty;
    empty.RotateAbout(1.0, 1.0, 1.0);
    EXPECT_TRUE(empty.points.empty());
}

TEST(CShape, CopyVector2Range)
{
    PointList src = { { 1, 1 }, { 2, 2 }, { 3, 3 } };
    PointList dst(3);
    // An empty range writes nothing and returns the destination start; otherwise the result points
    // one past the last point written.
    EXPECT_EQ(CopyVector2Range(src.data(), src.data(), dst.data()), dst.data());
    EXPECT_EQ(CopyVector2Range(src.data(), src.data() + 3, dst.data()), dst.data() + 3);
    EXPECT_EQ(dst[2].y, 3.0);
    // Erasing: shift the tail down over the first point.
    EXPECT_EQ(CopyVector2Range(src.data() + 1, src.data() + 3, src.data()), src.data() + 2);
    // The list now holds (2, 2), (3, 3) and a leftover (3, 3). Its size is unchanged, so the
    // returned pointer is what marks the new end.
    EXPECT_EQ(src[0].x, 2.0);
    EXPECT_EQ(src[1].x, 3.0);
}

TEST(CShape, RectAndHandleRect)
{
    CShape shape;
    // The first two arguments are the centre: half sizes 2 and 3 around (10, 20) give x from 8 to
    // 12 and y from 17 to 23.
    shape.SetRect(10.0, 20.0, 4.0, 6.0, 0.0);
    ASSERT_EQ(shape.points.size(), 4u);
    ExpectPoint(shape.points[0], 8, 17);
    ExpectPoint(shape.points[1], 12, 17);
    ExpectPoint(shape.points[2], 12, 23);
    ExpectPoint(shape.points[3], 8, 23);

    shape.SetRect(0.0, 0.0, 4.0, 2.0, kPi / 2); // clockwise quarter turn
    // The unturned corner (-2, -1) goes to (-y, x) = (1, -2), so point 0 is still the same corner
    // of the rectangle, now at the top right.
    ExpectPoint(shape.points[0], 1, -2);
    ExpectPoint(shape.points[1], 1, 2);

    shape.SetHandleRect(0.0, 0.0, 10.0, 10.0, 0.0);
    // Corners sit at even indices and side midpoints at odd ones, clockwise from the top left.
    const double expected[8][2]
        = { { -5, -5 }, { 0, -5 }, { 5, -5 }, { 5, 0 }, { 5, 5 }, { 0, 5 }, { -5, 5 }, { -5, 0 } };
    ASSERT_EQ(shape.points.size(), 8u);
    for (int i = 0; i < 8; ++i)
        ExpectPoint(shape.points[i], expected[i][0], expected[i][1], 0.0);
}

TEST(CShape, RoundRectPointCounts)
{
    struct Case {
        double w, h, rate;
        size_t points;
    };
    // A corner yields its step count plus one point: 68 = 4 * 17, 396 = 4 * 99 and 1028 = 4 * 257.
    // Small, negative and NaN inputs end at 16 steps, huge and infinite ones at 256.
    const Case cases[] = {
        { 100, 60, 0.0, 68 },
        { 100, 100, 1.0, 68 },
        { 2000, 1000, 1.0, 396 },
        { 1e9, 1e9, 1.0, 1028 },
        { kInf, kInf, 1.0, 1028 },
        { kNaN, 100, 1.0, 68 },
        { 100, 100, kNaN, 68 },
        { -50, 100, 1.0, 68 },
    };
    CShape shape;
    for (const Case& k : cases) {
        shape.SetRoundRect(0.0, 0.0, k.w, k.h, 0.3, k.rate);
        EXPECT_EQ(shape.points.size(), k.points) << k.w << "x" << k.h << " rate " << k.rate;
    }
}

TEST(CShape, RoundRectOutline)
{
    CShape shape;
    // Rate 0: every corner collapses onto the corner point.
    shape.BuildRoundRect(50.0, 30.0, 100.0, 60.0, 0.0);
    ASSERT_EQ(shape.points.size(), 68u);
    // Point 0 belongs to the top-left corner, so the top-right corner fills indices 1 to 17 and
    // the bottom-right one 18 to 34.
    for (int i = 0; i < 17; ++i) {
        ExpectPoint(shape.points[1 + i], 100, 0, 0.0);
        ExpectPoint(shape.points[18 + i], 100, 60, 0.0);
    }
    ExpectPoint(shape.points[0], 0, 0, 0.0);

    // 2000 x 1000 at rate 1: r = 500, 98 steps per corner, clockwise.
    shape.BuildRoundRect(0.0, 0.0, 2000.0, 1000.0, 1.0);
    ASSERT_EQ(shape.points.size(), 396u);
    ExpectPoint(shape.points[0], -500, -500);
    ExpectPoint(shape.points[1], 500, -500);
    // With 98 + 1 points per corner, the top-right arc takes 1 to 99 and the next one starts at
    // 100. The radius is half the height, so no straight side lies between them and (1000, 0)
    // appears twice.
    ExpectPoint(shape.points[99], 1000, 0);
    ExpectPoint(shape.points[100], 1000, 0);
    ExpectPoint(shape.points[198], 500, 500);
    ExpectPoint(shape.points[297], -1000, 0);
    ExpectPoint(shape.points[298], -1000, 0);
    // Arc points lie on the corner circles.
    for (int i = 2; i < 99; ++i)
        EXPECT_NEAR(std::hypot(shape.points[i].x - 500, shape.points[i].y), 500.0, 1e-9) << i;
    // The circle check alone would also accept an arc that runs the long way round; growing x and
    // y pin the direction.
    EXPECT_GT(shape.points[2].x, shape.points[1].x);
    EXPECT_GT(shape.points[2].y, shape.points[1].y);

    // The angle turns the whole outline about the centre.
    CShape turned;
    turned.SetRoundRect(0.0, 0.0, 2000.0, 1000.0, kPi, 1.0);
    ExpectPoint(turned.points[0], 500, 500);
}

TEST(CShape, EllipsePointCounts)
{
    struct Case {
        double w, h;
        size_t points;
    };
    // Counts stay between 32 and 512 and do not change when width and height are swapped. NaN and
    // negative sizes take the lower bound, infinity the upper.
    const Case cases[] = {
        { 100, 60, 39 },
        { 60, 100, 39 },
        { 10, 10, 32 },
        { 0, 0, 32 },
        { 2000, 2000, 512 },
        { 1e300, 1, 512 },
        { kInf, 1, 512 },
        { kNaN, kNaN, 32 },
        { -2000, -2000, 32 },
    };
    CShape shape;
    for (const Case& k : cases) {
        shape.SetEllipse(1.0, 2.0, k.w, k.h, 0.5);
        EXPECT_EQ(shape.points.size(), k.points) << k.w << "x" << k.h;
    }
}

TEST(CShape, EllipseOutline)
{
    CShape shape;
    shape.SetEllipse(7.0, 9.0, 0.0, 0.0, 1.0);
    for (const CVector2<double>& p : shape.points)
        ExpectPoint(p, 7.0, 9.0, 0.0);

    shape.SetEllipse(50.0, 40.0, 100.0, 60.0, 0.0);
    ASSERT_EQ(shape.points.size(), 39u);
    ExpectPoint(shape.points[0], 100, 40, 0.0);
    for (const CVector2<double>& p : shape.points) {
        // Dividing by the half sizes 50 and 30 maps the ellipse to the unit circle, where u * u +
        // v * v is 1.
        const double u = (p.x - 50.0) / 50.0;
        const double v = (p.y - 40.0) / 30.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-12);
    }
    // Clockwise on screen: the second point lies below the first.
    EXPECT_GT(shape.points[1].y, shape.points[0].y);

    shape.SetEllipse(50.0, 40.0, 100.0, 60.0, kPi / 2);
    // The first point lies 50 to the right of the centre; the quarter turn puts it 50 below, at y
    // = 40 + 50.
    ExpectPoint(shape.points[0], 50, 90);
}

TEST(CShape, StarPolygon)
{
    CShape shape;
    shape.SetRegularPolygon(50.0, 50.0, 45.0, 0.5, 5);
    ASSERT_EQ(shape.points.size(), 10u);
    ExpectPoint(shape.points[0], 50.0, 5.0);
    // Outer and inner points alternate, pi / 5 apart, starting straight up at -pi / 2. The inner
    // radius is 45 * 0.5 = 22.5.
    const double a = -kPi / 2 + kPi / 5;
    ExpectPoint(shape.points[1], 50.0 + std::cos(a) * 22.5, 50.0 + std::sin(a) * 22.5);
    ExpectPoint(
        shape.points[2], 50.0 + std::cos(-kPi / 2 + 2 * kPi / 5) * 45, 50.0 + std::sin(-kPi / 2 + 2 * kPi / 5) * 45);

    // With ratio cos(pi/n) the inner points are the edge midpoints.
    shape.SetRegularPolygon(0.0, 0.0, 10.0, std::cos(kPi / 6), 6);
    // Odd indices are the inner points. The last one has point 0 as its next neighbour, hence the
    // modulo.
    for (size_t k = 1; k < shape.points.size(); k += 2) {
        const CVector2<double>& prev = shape.points[k - 1];
        const CVector2<double>& next = shape.points[(k + 1) % shape.points.size()];
        ExpectPoint(shape.points[k], (prev.x + next.x) / 2, (prev.y + next.y) / 2);
    }

    // The twelve points of the previous polygon must go as well: a count of zero or less clears
    // the list. The smallest int is included because negating or doubling it would overflow.
    for (int count : { 0, -3, std::numeric_limits<int>::min() }) {
        shape.SetRegularPolygon(0.0, 0.0, 10.0, 0.5, count);
        EXPECT_TRUE(shape.points.empty()) << count;
    }
    // The vertex count is capped before it is doubled into outer and inner points.
    shape.SetRegularPolygon(0.0, 0.0, 10.0, 0.5, std::numeric_limits<int>::max());
    EXPECT_EQ(shape.points.size(), 2u * CShape::kMaxPolygonVertices);
}

TEST(CShape, BuildersReplaceWhatWasThere)
{
    CShape shape;
    shape.SetEllipse(0.0, 0.0, 4000.0, 4000.0, 0.0);
    shape.SetRect(0.0, 0.0, 1.0, 1.0, 0.0);
    EXPECT_EQ(shape.points.size(), 4u);
    shape.SetRegularPolygon(0.0, 0.0, 1.0, 1.0, 3);
    // A ratio of 1 puts inner points at the outer radius, yet they are still emitted: 2 * 3 = 6.
    EXPECT_EQ(shape.points.size(), 6u);
    shape.BuildRoundRect(0.0, 0.0, 1.0, 1.0, 1.0);
    EXPECT_EQ(shape.points.size(), 68u);
}

} // namespace
} // namespace kiln
