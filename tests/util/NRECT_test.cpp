/*
 * Checks integer rectangles stored as origin and size, with table rows run through Intersect,
 * Union and ExpandToGrid and single cases for the rest. Right and bottom edges are exclusive
 * throughout. A null rectangle means nothing at all, while one of zero size at another origin
 * still has a position that Union, Inflate and ExpandToGrid respect.
 */
#include "util/NRECT.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

struct IntersectCase {
    NRECT a, b, expected;
};

TEST(NRECT, IntersectCollapsesToNullWhenNothingOverlaps)
{
    // In the partial overlap, rows 0 to 10 and 3 to 103 share 3 to 10, hence height 7.
    const IntersectCase cases[] = {
        { { 0, 0, 10, 10 }, { 10, 0, 5, 5 }, { 0, 0, 0, 0 } }, // touching edges
        { { 0, 0, 10, 10 }, { 5, 20, 5, 5 }, { 0, 0, 0, 0 } }, // overlap in x only
        { { 0, 0, 10, 10 }, { 2, 3, 4, 100 }, { 2, 3, 4, 7 } }, // partial overlap
        { { 2, 3, 4, 100 }, { 0, 0, 10, 10 }, { 2, 3, 4, 7 } }, // order does not matter
        { { -5, -5, 10, 10 }, { -5, -5, 3, 20 }, { -5, -5, 3, 10 } }, // equal origins
        { { 0, 0, 10, 10 }, { 20, 20, 5, 5 }, { 0, 0, 0, 0 } }, // disjoint
    };
    for (const auto& c : cases) {
        // Starts from nonzero values, so a result that Intersect failed to write would not pass
        // for null.
        NRECT r(9, 9, 9, 9);
        r.Intersect(c.a, c.b);
        EXPECT_EQ(r, c.expected) << c.a.x << "," << c.a.y << " & " << c.b.x << "," << c.b.y;
    }
}

TEST(NRECT, UnionTreatsOnlyNullAsNothing)
{
    struct Case {
        NRECT self, other, expected;
    };
    // The union runs from the smaller origin to the larger far edge: 0..2 and 5..6 give width 6.
    // The empty rectangle at 5,5 pulls the far edge out to 5.
    const Case cases[] = {
        { {}, { 3, 4, 1, 1 }, { 3, 4, 1, 1 } },
        { { 3, 4, 1, 1 }, {}, { 3, 4, 1, 1 } },
        { { 5, 5, 0, 0 }, { 0, 0, 1, 1 }, { 0, 0, 5, 5 } }, // empty but not null keeps its origin
        { { 0, 0, 2, 2 }, { 5, 6, 1, 1 }, { 0, 0, 6, 7 } },
        { { 0, 0, 10, 10 }, { 2, 2, 2, 2 }, { 0, 0, 10, 10 } },
    };
    for (const auto& c : cases) {
        NRECT r = c.self;
        r.Union(c.other);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(NRECT, AddPointGrowsFromNull)
{
    NRECT r;
    r.AddPoint(0, 0);
    // A point covers a whole unit cell, so the first one gives size 1 by 1, where DRECT gives 0 by
    // 0.
    EXPECT_EQ(r, NRECT(0, 0, 1, 1));
    r.AddPoint(7, 2);
    EXPECT_EQ(r, NRECT(0, 0, 8, 3));
    r.AddPoint(-2, 1);
    // The left edge moves to -2 and the right edge stays at 8, making the width 10.
    EXPECT_EQ(r, NRECT(-2, 0, 10, 3));
}

TEST(NRECT, InflateAndGridSkipOnlyTheNullRectangle)
{
    NRECT null;
    null.Inflate(2, 3);
    EXPECT_TRUE(null.IsNull());
    null.ExpandToGrid(8, 8);
    EXPECT_TRUE(null.IsNull());

    NRECT empty(4, 4, 0, 0);
    empty.Inflate(1, 2);
    // Each side moves by the amount, so the size changes by twice that: 0 + 2 * 1 wide, 0 + 2 * 2
    // high.
    EXPECT_EQ(empty, NRECT(3, 2, 2, 4));
    NRECT empty2(4, 4, 0, 0);
    empty2.ExpandToGrid(8, 8);
    EXPECT_EQ(empty2, NRECT(0, 0, 8, 8));

    NRECT shrink(0, 0, 10, 10);
    shrink.Inflate(-2, -1);
    EXPECT_EQ(shrink, NRECT(2, 1, 6, 8));
}

TEST(NRECT, ExpandToGridReachesTheNextGridLines)
{
    struct Case {
        NRECT in;
        int sx, sy;
        NRECT expected;
    };
    // Near edges round down, also below zero, and far edges round up: -5..5 on a step of 8 becomes
    // -8..8. An edge already on a grid line stays, as -128 does in the last row.
    const Case cases[] = {
        { { -5, 3, 10, 4 }, 8, 8, { -8, 0, 16, 8 } },
        { { 0, 0, 128, 128 }, 128, 128, { 0, 0, 128, 128 } },
        { { 1, 127, 1, 2 }, 128, 128, { 0, 0, 128, 256 } },
        { { -128, -129, 1, 1 }, 128, 64, { -128, -192, 128, 64 } },
    };
    for (const auto& c : cases) {
        NRECT r = c.in;
        r.ExpandToGrid(c.sx, c.sy);
        EXPECT_EQ(r, c.expected);
    }
    NRECT sq(-5, 3, 10, 4);
    sq.ExpandToGridSquare(8);
    EXPECT_EQ(sq, NRECT(-8, 0, 16, 8));
}

TEST(NRECT, DivideTruncatesTowardZero)
{
    NRECT r(-3, 5, 7, 9);
    r.Divide(2);
    // Origin and size are both divided. -3 / 2 gives -1, where rounding down would give -2.
    EXPECT_EQ(r, NRECT(-1, 2, 3, 4));
}

TEST(NRECT, ContainmentTests)
{
    const NRECT r(2, 3, 4, 5);
    EXPECT_TRUE(r.Contains(2, 3));
    EXPECT_TRUE(r.Contains(5, 7));
    EXPECT_FALSE(r.Contains(6, 3)); // x + width
    EXPECT_FALSE(r.Contains(2, 8));
    EXPECT_FALSE(r.Contains(1, 3));
    EXPECT_TRUE(r.ContainsRect(r));
    EXPECT_FALSE(r.ContainsRect(NRECT(2, 3, 5, 5)));
    EXPECT_TRUE(NRECT(0, 0, 10, 20).IsWhole(10, 20));
    EXPECT_FALSE(NRECT(1, 0, 10, 20).IsWhole(10, 20));
    // This one ends exactly at 0 and so covers no cell of the area; one unit more reaches cell
    // 0,0.
    EXPECT_FALSE(NRECT(-5, -5, 5, 5).OverlapsArea(10, 10));
    EXPECT_TRUE(NRECT(-5, -5, 6, 6).OverlapsArea(10, 10));
    EXPECT_FALSE(NRECT(10, 0, 5, 5).OverlapsArea(10, 10));
}

} // namespace
} // namespace kiln
