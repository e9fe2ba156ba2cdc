#include "geometry/CBezier.h"

#include "geometry/Angles.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kiln {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(CBezier, EvaluatesAndExtrapolates)
{
    CBezier b;
    EXPECT_EQ(b.Evaluate(0.5), 0.0);
    b.Set(0.0, 1.0, 2.0, 3.0); // evenly spaced controls: the cubic is linear in t
    EXPECT_DOUBLE_EQ(b.Evaluate(0.0), 0.0);
    EXPECT_DOUBLE_EQ(b.Evaluate(1.0), 3.0);
    EXPECT_DOUBLE_EQ(b.Evaluate(0.5), 1.5);
    EXPECT_DOUBLE_EQ(b.Evaluate(2.0), 6.0);
    EXPECT_DOUBLE_EQ(b.Evaluate(-1.0), -3.0);

    b.Offset(10.0);
    EXPECT_EQ(b.p0, 10.0);
    EXPECT_EQ(b.c1, 11.0);
    EXPECT_EQ(b.c2, 12.0);
    EXPECT_EQ(b.p3, 13.0);
}

TEST(CBezier, StraightOnlyWhenControlsSitOnTheEnds)
{
    CBezier b;
    b.Set(1.0, 1.0, 4.0, 4.0);
    EXPECT_TRUE(b.IsStraight());
    b.Set(1.0, 2.0, 3.0, 4.0); // collinear but not built straight
    EXPECT_FALSE(b.IsStraight());
    b.Set(1.0, 1.0, 3.0, 4.0);
    EXPECT_FALSE(b.IsStraight());
}

TEST(CBezier, ArcLength)
{
    CBezier x;
    CBezier y;
    x.Set(0.0, 0.0, 3.0, 3.0);
    y.Set(0.0, 0.0, 4.0, 4.0);
    EXPECT_EQ(BezierArcLength(x, y, 0), 0.0);
    EXPECT_EQ(BezierArcLength(x, y, -3), 0.0);
    EXPECT_NEAR(BezierArcLength(x, y, 5), 5.0, 1e-12);

    // A quarter-circle-like arc is longer than its chord and the estimate grows
    // toward the true length with more chords.
    x.Set(0.0, 0.0, 10.0, 10.0);
    y.Set(0.0, 5.5, 10.0, 10.0);
    const double coarse = BezierArcLength(x, y, 2);
    const double fine = BezierArcLength(x, y, 64);
    EXPECT_GT(coarse, 14.1421);
    EXPECT_GT(fine, coarse);
}

TEST(CBezier, CardinalSegment)
{
    CBezier x;
    CBezier y;
    MakeCardinalSegment({ 0.0, 0.0 }, { 1.0, 2.0 }, { 3.0, 4.0 }, { 7.0, 9.0 }, &x, &y, 0.5);
    EXPECT_DOUBLE_EQ(x.p0, 1.0);
    EXPECT_DOUBLE_EQ(x.c1, 1.0 + 0.5 * 3.0);
    EXPECT_DOUBLE_EQ(x.c2, 3.0 - 0.5 * 6.0);
    EXPECT_DOUBLE_EQ(x.p3, 3.0);
    EXPECT_DOUBLE_EQ(y.p0, 2.0);
    EXPECT_DOUBLE_EQ(y.c1, 2.0 + 0.5 * 4.0);
    EXPECT_DOUBLE_EQ(y.c2, 4.0 - 0.5 * 7.0);
    EXPECT_DOUBLE_EQ(y.p3, 4.0);
}

TEST(Angles, TurnAngle)
{
    struct Case {
        CVector2<double> a, b, c;
        double expected;
    };
    const Case cases[] = {
        { { 0, 0 }, { 1, 0 }, { 2, 0 }, 0.0 },
        { { 0, 0 }, { 1, 0 }, { 0, 0 }, kPi },
        { { 0, 0 }, { 1, 0 }, { 1, 1 }, kPi / 2 },
        { { 0, 0 }, { 1, 0 }, { 1, -1 }, kPi / 2 },
        // Both legs point backwards near -+pi: the difference wraps round.
        { { 0, 0 }, { 1, 0 }, { 2, 0.01 }, 0.009999666686665238 },
        // A repeated point: the zero leg counts as pointing along +x.
        { { 1, 1 }, { 1, 1 }, { 1, 2 }, kPi / 2 },
    };
    for (const Case& k : cases)
        EXPECT_NEAR(TurnAngle(k.a, k.b, k.c), k.expected, 1e-12) << k.c.x << "," << k.c.y;
}

TEST(Angles, PointAngle)
{
    const CVector2<double> o(0.0, 0.0);
    EXPECT_EQ(PointAngle(o, o), 0.0);
    EXPECT_DOUBLE_EQ(PointAngle(CVector2<double>(0.0, 2.0), o), kPi / 2);
    EXPECT_DOUBLE_EQ(PointAngle(o, CVector2<double>(1.0, 0.0)), kPi);
    EXPECT_DOUBLE_EQ(PointAngle(CVector2<double>(1.0, 1.0), o), kPi / 4);
}

} // namespace
} // namespace kiln
