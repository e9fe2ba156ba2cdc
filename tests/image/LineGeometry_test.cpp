/*
 * Checks the clipping of a segment to a rectangle and the count of tiles that a rectangle covers.
 * ClipSegmentToRect rewrites both ends in place, orders them along the longer axis and reports
 * through swapped whether it exchanged them. Output variables are preset to wrong values first, so
 * one that is never written shows up as a failure.
 */
#include "image/LineGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace kiln {
namespace {

using V = CVector2<double>;

struct ClipCase {
    double x0, y0, x1, y1;
    bool result;
    double cx0, cy0, cx1, cy1;
    bool swapped;
};

TEST(ClipSegmentToRectTest, Examples)
{
    // The far edges count as part of the area: a line along y = 5 ends at x = 8, not 7. For (2,
    // -4) to (4, 12) x moves 2 / 16 = 0.125 for each step in y, so the cut at y = 0 gives 2 + 4 *
    // 0.125 = 2.5 and the cut at y = 8 gives 3.5.
    const NRECT r(0, 0, 8, 8);
    const ClipCase cases[] = {
        { -10, 5, 10, 5, true, 0, 5, 8, 5, false },
        { 10, 5, -10, 5, true, 0, 5, 8, 5, true },
        { -5, -5, -1, 20, false, -5, -5, -1, 20, false },
        // y-major, the minor coordinate moves along the slope.
        { 2, -4, 4, 12, true, 2.5, 0, 3.5, 8, false },
        { 4, 12, 2, -4, true, 2.5, 0, 3.5, 8, true },
        // Equal spans count as y-major; both ends beyond the far edges.
        { 9, 9, 12, 12, false, 9, 9, 12, 12, false },
        { 1, 1, 3, 3, true, 1, 1, 3, 3, false },
        // A single point inside stays as it is.
        { 3, 3, 3, 3, true, 3, 3, 3, 3, false },
    };
    for (const ClipCase& c : cases) {
        double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        bool swapped = !c.swapped;
        EXPECT_EQ(ClipSegmentToRect(x0, y0, x1, y1, r, swapped), c.result) << c.x0 << "," << c.y0;
        // The ends are not compared after a refusal, though swapped or not, the result itself was
        // checked above.
        if (!c.result)
            continue;
        EXPECT_DOUBLE_EQ(x0, c.cx0) << c.x0 << "," << c.y0;
        EXPECT_DOUBLE_EQ(y0, c.cy0);
        EXPECT_DOUBLE_EQ(x1, c.cx1);
        EXPECT_DOUBLE_EQ(y1, c.cy1);
        EXPECT_EQ(swapped, c.swapped);
    }
}

TEST(ClipSegmentToRectTest, OffsetRectangle)
{
    double x0 = 0, y0 = 0, x1 = 100, y1 = 50;
    bool swapped = true;
    // The right edge is 20 + 10 = 30. y rises by half of x, so the cuts at x = 20 and 30 give y =
    // 10 and 15.
    ASSERT_TRUE(ClipSegmentToRect(x0, y0, x1, y1, NRECT(20, 0, 10, 100), swapped));
    EXPECT_FALSE(swapped);
    EXPECT_DOUBLE_EQ(x0, 20);
    EXPECT_DOUBLE_EQ(y0, 10);
    EXPECT_DOUBLE_EQ(x1, 30);
    EXPECT_DOUBLE_EQ(y1, 15);
}

// Comparisons with NaN are false, so a NaN end can slip past plain range checks, and infinite
// spans give no usable slope.
TEST(ClipSegmentToRectTest, NonFiniteEndsDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double ends[][4] = {
        { nan, 2, 5, 2 },
        { 2, nan, 5, 2 },
        { 2, 2, nan, 2 },
        { 2, 2, 5, nan },
        { -inf, 2, 5, 2 },
        { 2, 2, inf, 2 },
        { 2, -inf, 2, 5 },
        { 1, 1, inf, inf },
    };
    for (const auto& e : ends) {
        double x0 = e[0], y0 = e[1], x1 = e[2], y1 = e[3];
        bool swapped = true;
        EXPECT_FALSE(ClipSegmentToRect(x0, y0, x1, y1, NRECT(0, 0, 8, 8), swapped));
        // swapped was preset to true, so it has to be reset on a refusal as well.
        EXPECT_FALSE(swapped);
    }
}

TEST(TileRangeOfRectTest, CountsTilesWithMargin)
{
    struct Case {
        NRECT r;
        int32_t column, row, columns, rows;
    };
    // Tiles are 128 wide. The expected counts are the size divided by 128, rounded up, plus 2: 129
    // gives 2 + 2 = 4 and a height of 0 still gives 2. The first tile is the origin divided by 128
    // towards zero, so -130 gives -1 and -1 gives 0. In the last case, adding 127 to round up
    // would overflow 32 bits.
    const Case cases[] = {
        { NRECT(130, 0, 1, 256), 1, 0, 3, 4 },
        { NRECT(0, 0, 128, 128), 0, 0, 3, 3 },
        { NRECT(-130, -1, 129, 0), -1, 0, 4, 2 },
        { NRECT(0, 0, INT32_MAX, INT32_MAX), 0, 0, 16777218, 16777218 },
    };
    for (const Case& c : cases) {
        int32_t column = -9, row = -9, columns = -9, rows = -9;
        TileRangeOfRect(c.r, column, row, columns, rows);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace
} // namespace kiln
