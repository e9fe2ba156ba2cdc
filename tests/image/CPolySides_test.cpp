/*
 * Checks the edge table used for scan lines and the point test on closed contours. AddSide stores
 * pointers to the end points, so these must outlive the table. Prepare then works out slope and
 * direction, which CrossingX is tested with, while CollectBand picks edges by their vertical
 * extent alone.
 */
#include "image/CPolySides.h"

#include <gtest/gtest.h>

#include "image/PointInPolygon.h"

namespace kiln {
namespace {

using Point = CVector2<double>;

TEST(CPolySides, PrepareGivesSlopeAndDirection)
{
    const Point a(0, 0), b(4, 2), c(9, 2);
    CPolySides table;
    EXPECT_TRUE(table.AddSide(&a, &b));
    table.AddSide(&c, &b);
    table.AddSide(&b, &a);
    EXPECT_EQ(table.sides[0].slope, 0.0);
    table.Prepare();
    // Slope is the change in x per unit of y, here 4 / 2, and a horizontal side keeps 0 instead of
    // dividing by zero.
    EXPECT_EQ(table.sides[0].slope, 2.0);
    EXPECT_TRUE(table.sides[0].down);
    EXPECT_EQ(table.sides[1].slope, 0.0); // horizontal
    EXPECT_FALSE(table.sides[1].down);
    EXPECT_FALSE(table.sides[2].down);
}

TEST(CPolySides, CollectBandTakesEdgesMeetingTheBandEndsIncluded)
{
    const Point p[] = { { 0, 0 }, { 0, 10 }, { 0, 16 }, { 0, 20 }, { 0, 30 }, { 0, 40 } };
    CPolySides table;
    table.AddSide(&p[0], &p[1]); // ends at the band's top: in
    table.AddSide(&p[3], &p[2]); // inside, upward: in
    table.AddSide(&p[4], &p[5]); // below: out
    table.AddSide(&p[0], &p[5]); // spans it: in
    CPolySides band;
    table.CollectBand(band, 10, 16);
    ASSERT_EQ(band.GetCount(), 3);
    EXPECT_EQ(band.sides[0].p0, &p[0]);
    EXPECT_EQ(band.sides[1].p0, &p[3]);
    EXPECT_EQ(band.sides[2].p1, &p[5]);
}

TEST(CPolySides, CrossingXOnTheNudgedScanLine)
{
    const Point a(0, 0), b(10, 10), c(20, 10);
    CPolySides table;
    table.AddSide(&b, &a);
    table.AddSide(&b, &c);
    table.Prepare();
    double x = -1;
    ASSERT_TRUE(table.CrossingX(0, 5, x));
    // The line is tested at y + 0.00123456789, so it avoids vertices at whole coordinates. On this
    // diagonal x equals y, hence the same fraction. At -0.001 the nudge lifts the line just inside
    // the top end.
    EXPECT_DOUBLE_EQ(x, 5.00123456789);
    EXPECT_FALSE(table.CrossingX(0, 10, x)); // nudged below the bottom end
    EXPECT_TRUE(table.CrossingX(0, -0.001, x));
    EXPECT_FALSE(table.CrossingX(1, 10, x)); // horizontal
    EXPECT_FALSE(table.CrossingX(2, 5, x));
    EXPECT_FALSE(table.CrossingX(-1, 5, x));
}

TEST(PointInPolygon, CrossingsCountAsInside)
{
    const std::vector<Point> square = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    EXPECT_TRUE(PointInPolygon(square, 0, 5));
    EXPECT_TRUE(PointInPolygon(square, 10, 5));
    EXPECT_TRUE(PointInPolygon(square, 4, 5));
    EXPECT_FALSE(PointInPolygon(square, 11, 5));
    EXPECT_FALSE(PointInPolygon(square, -1, 5));
    EXPECT_FALSE(PointInPolygon(square, 4, 10)); // the nudged line misses
    EXPECT_FALSE(PointInPolygon({ { 0, 0 }, { 10, 10 } }, 0, 0));
}

TEST(PointInPolygon, HoleOfARingIsOutside)
{
    // One contour running round the outside, in along a slit, round the
    // hole the other way and back out.
    const std::vector<Point> ring = { { 0, 0 }, { 30, 0 }, { 30, 30 }, { 0, 30 }, { 0, 15 }, { 10, 15 }, { 10, 20 },
        { 20, 20 }, { 20, 10 }, { 10, 10 }, { 10, 15 }, { 0, 15 } };
    // At y = 12 the contour is crossed at x = 0, 10, 20 and 30, so inside and outside alternate
    // between them: 5 is in, 15 is in the hole and 25 is in again.
    EXPECT_TRUE(PointInPolygon(ring, 5, 12));
    EXPECT_FALSE(PointInPolygon(ring, 15, 12));
    EXPECT_TRUE(PointInPolygon(ring, 25, 12));
}

} // namespace
} // namespace kiln
