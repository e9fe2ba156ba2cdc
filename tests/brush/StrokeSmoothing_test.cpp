/*
 * Checks the smoothing and thinning of stroke points, and the thinning of contours, against
 * results worked out by hand. The functions change the vector they are given, so the tests read it
 * again after each call. The stroke reduction also returns how many points it removed.
 */
#include "brush/StrokeSmoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kiln {
namespace {

std::vector<CStrokePoint> Line(int count)
{
    std::vector<CStrokePoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({ i * 5.0, 0.0, 1.0 });
    return points;
}

TEST(SmoothStrokePoints, WeightsFromTheUnsmoothedNeighboursEndsStay)
{
    std::vector<CStrokePoint> stroke { { 0, 0, 0.2 }, { 10, 10, 1.0 }, { 20, 0, 0.6 }, { 30, 0, 0.2 } };
    // The expected values fit weights of 1/4, 1/2, 1/4: y becomes 10 / 2 = 5, and pressure 0.05 +
    // 0.5 + 0.15 = 0.7. The next y is 10 / 4 = 2.5, which needs the old 10 and not the new 5.
    SmoothStrokePoints(stroke, 1);
    ASSERT_EQ(stroke.size(), 4u);
    EXPECT_DOUBLE_EQ(stroke[1].x, 10.0);
    EXPECT_DOUBLE_EQ(stroke[1].y, 5.0);
    EXPECT_DOUBLE_EQ(stroke[1].pressure, 0.7);
    EXPECT_DOUBLE_EQ(stroke[2].y, 2.5);
    // These values fit weights of 0.15, 0.7, 0.15 on the points already smoothed: 0.7 * 5 + 0.15 *
    // 2.5 = 3.875.
    SmoothStrokePoints(stroke, 0);
    EXPECT_DOUBLE_EQ(stroke[1].x, 10.0);
    EXPECT_DOUBLE_EQ(stroke[1].y, 3.875);
    EXPECT_DOUBLE_EQ(stroke[0].x, 0.0);
    EXPECT_DOUBLE_EQ(stroke[3].x, 30.0);
    EXPECT_DOUBLE_EQ(stroke[3].pressure, 0.2);

    std::vector<CStrokePoint> three { { 0, 0, 1 }, { 10, 10, 1 }, { 20, 0, 1 } };
    SmoothStrokePoints(three, 2);
    EXPECT_DOUBLE_EQ(three[1].y, 10.0);
}

TEST(ReduceStrokePoints, StraightRunsGoDownToSevenPoints)
{
    std::vector<CStrokePoint> seven = Line(7);
    EXPECT_EQ(ReduceStrokePoints(seven, 1.0), 0);
    EXPECT_EQ(seven.size(), 7u);

    std::vector<CStrokePoint> twenty = Line(20);
    EXPECT_EQ(ReduceStrokePoints(twenty, 1.0), 13);
    ASSERT_EQ(twenty.size(), 7u);
    EXPECT_DOUBLE_EQ(twenty[0].x, 0.0);
    EXPECT_DOUBLE_EQ(twenty[1].x, 14 * 5.0); // the first 13 inner points went
    EXPECT_DOUBLE_EQ(twenty[6].x, 19 * 5.0);
}

TEST(ReduceStrokePoints, CornerKeepsItselfAndGentleCurvesKeepEveryFewPoints)
{
    // Straight along x to (50, 0), then straight down.
    std::vector<CStrokePoint> corner;
    for (int i = 0; i <= 10; ++i)
        corner.push_back({ i * 5.0, 0.0, 1.0 });
    for (int i = 1; i <= 10; ++i)
        corner.push_back({ 50.0, i * 5.0, 1.0 });
    // The turn at (50, 0) is 90 degrees, just over the limit of 89. The corner is looked up by
    // position because its index moves as points go.
    ReduceStrokePoints(corner, 89.0);
    bool cornerKept = false;
    for (const CStrokePoint& p : corner)
        cornerKept = cornerKept || (p.x == 50.0 && p.y == 0.0);
    EXPECT_TRUE(cornerKept);

    // Thirty points turning 1.5 degrees at each: one kept every third.
    std::vector<CStrokePoint> curve;
    double angle = 0.0;
    CStrokePoint p { 0.0, 0.0, 1.0 };
    for (int i = 0; i < 30; ++i) {
        curve.push_back(p);
        p.x += 10.0 * std::cos(angle);
        p.y += 10.0 * std::sin(angle);
        angle += 1.5 * std::numbers::pi / 180.0;
    }
    const std::vector<CStrokePoint> input = curve;
    // The turns add up: two make 3 degrees, within the limit of 4, and the third makes 4.5, so a
    // point is kept. Points 0, 3, 6 and so on to 27 stay, plus the last, 29: 11 of 30, with 19
    // removed.
    EXPECT_EQ(ReduceStrokePoints(curve, 4.0), 19);
    ASSERT_EQ(curve.size(), 11u);
    EXPECT_DOUBLE_EQ(curve[0].x, input[0].x);
    for (int k = 1; k <= 9; ++k)
        EXPECT_DOUBLE_EQ(curve[k].x, input[3 * k].x) << k;
    EXPECT_DOUBLE_EQ(curve[10].x, input[29].x);
}

TEST(ReduceContourPoints, OnlyTheStraightMiddlePointGoes)
{
    std::vector<CVector2<double>> square { { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    ReduceContourPoints(square, 5.0, false);
    ASSERT_EQ(square.size(), 4u);
    // With (5, 0) gone, the corner (10, 0) moves up to index 1.
    EXPECT_EQ(square[1].x, 10.0);
    EXPECT_EQ(square[1].y, 0.0);

    std::vector<CVector2<double>> empty;
    ReduceContourPoints(empty, 5.0, false);
    EXPECT_TRUE(empty.empty());
    std::vector<CVector2<double>> two { { 0, 0 }, { 1, 0 } };
    ReduceContourPoints(two, 5.0, false);
    EXPECT_EQ(two.size(), 2u);
}

} // namespace
} // namespace kiln
