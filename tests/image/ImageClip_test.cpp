/*
 * Runs tables of edge cases through three clipping functions that rewrite their arguments in place
 * and return whether anything is left. ClipBltRect fits one copy to a source and a destination at
 * once, ClipRectToImage fits a rectangle to an image, and ClipRunToImage fits a pair of inclusive
 * ends to a length. Each loop clips a copy of the input, so the table entry stays intact for the
 * comparison and the failure message.
 */
#include "image/ImageClip.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "util/NRECT.h"

namespace kiln {
namespace {

struct BltCase {
    int32_t srcW, srcH, dstW, dstH;
    TBltRect in;
    bool ok;
    TBltRect out;
};

// Source and destination share w and h, so a cut on one side has to move the other side's origin
// by the same amount. In the first case sx = -3 loses 3 columns: sx becomes 0, w 17 and dx 13. In
// the third, dx = -5 and dy = -8 push sx to 15 and sy to 18, leaving 15 x 12.
TEST(ClipBltRect, MovesBothOriginsAndKeepsSizesEqual)
{
    // Fields: sx, sy, w, h, dx, dy.
    const BltCase cases[] = {
        { 100, 100, 50, 50, { -3, 0, 20, 20, 10, 0 }, true, { 0, 0, 17, 20, 13, 0 } },
        { 100, 100, 50, 50, { -3, 0, 20, 20, 60, 0 }, false, {} },
        { 100, 100, 50, 50, { 10, 10, 20, 20, -5, -8 }, true, { 15, 18, 15, 12, 0, 0 } },
        { 100, 100, 50, 50, { 90, 0, 20, 20, 40, 40 }, true, { 90, 0, 10, 10, 40, 40 } },
        { 10, 10, 10, 10, { 0, 0, 10, 10, -10, 0 }, false, {} }, // w + dx = 0
        { 10, 10, 10, 10, { 10, 0, 5, 5, 0, 0 }, false, {} }, // sx = source width
        { 10, 10, 10, 10, { -5, 0, 5, 5, 0, 0 }, false, {} }, // nothing left of the source
        { 0, 0, 10, 10, { -5, -5, 10, 10, 0, 0 }, false, {} }, // empty source
        { 10, 10, 0, 0, { 0, 0, 10, 10, -5, -5 }, false, {} }, // empty destination
        // Sums past the int range must not wrap into a valid rectangle.
        { 10, 10, 10, 10, { 0, 0, INT32_MAX, INT32_MAX, INT32_MIN, 0 }, false, {} },
        { 10, 10, 10, 10, { INT32_MIN, 0, INT32_MAX, 5, 0, 0 }, false, {} },
        { 10, 10, 10, 10, { 0, 0, INT32_MAX, INT32_MAX, 0, 0 }, true, { 0, 0, 10, 10, 0, 0 } },
    };
    for (const auto& c : cases) {
        TBltRect r = c.in;
        ASSERT_EQ(ClipBltRect(c.srcW, c.srcH, c.dstW, c.dstH, r), c.ok) << c.in.sx << " " << c.in.dx;
        // After a refusal the contents of r are not checked, so callers get no promise about them
        // from this test.
        if (!c.ok)
            continue;
        EXPECT_EQ(r.sx, c.out.sx);
        EXPECT_EQ(r.sy, c.out.sy);
        EXPECT_EQ(r.w, c.out.w);
        EXPECT_EQ(r.h, c.out.h);
        EXPECT_EQ(r.dx, c.out.dx);
        EXPECT_EQ(r.dy, c.out.dy);
    }
}

TEST(ClipRectToImage, ClipsOrRefuses)
{
    struct Case {
        NRECT in;
        bool ok;
        NRECT out;
    };
    const Case cases[] = {
        { { -10, 5, 30, 200 }, true, { 0, 5, 20, 95 } },
        { { 0, 0, 100, 100 }, true, { 0, 0, 100, 100 } },
        { { 90, 90, 20, 20 }, true, { 90, 90, 10, 10 } },
        { { 0, 0, 0, 5 }, false, { 0, 0, 0, 5 } },
        { { 100, 0, 5, 5 }, false, { 100, 0, 5, 5 } },
        { { -5, 0, 5, 5 }, false, { -5, 0, 5, 5 } },
        { { INT32_MIN, 0, INT32_MAX, 5 }, false, { INT32_MIN, 0, INT32_MAX, 5 } },
        { { 50, 50, INT32_MAX, INT32_MAX }, true, { 50, 50, 50, 50 } },
    };
    for (const auto& c : cases) {
        NRECT r = c.in;
        EXPECT_EQ(ClipRectToImage(100, 100, r), c.ok) << c.in.x << "," << c.in.y;
        // Compared after a refusal too: a rectangle with nothing inside the image must come back
        // exactly as it went in.
        EXPECT_EQ(r, c.out) << c.in.x << "," << c.in.y;
    }
}

TEST(ClipRunToImage, OrdersAndCutsInclusiveRuns)
{
    struct Case {
        int32_t a, b;
        bool ok;
        int32_t outA, outB;
    };
    // Both ends belong to the run, so length 10 allows 0 to 9 and -3..20 becomes 0..9. Reversed
    // ends are put in order first.
    const Case cases[] = {
        { 2, 5, true, 2, 5 },
        { 5, 2, true, 2, 5 },
        { -3, 20, true, 0, 9 },
        { 9, 9, true, 9, 9 },
        { -5, -1, false, 0, 0 },
        { 10, 12, false, 0, 0 },
        { INT32_MAX, INT32_MIN, true, 0, 9 },
    };
    for (const auto& c : cases) {
        int32_t a = c.a, b = c.b;
        ASSERT_EQ(ClipRunToImage(a, b, 10), c.ok) << c.a << ".." << c.b;
        if (c.ok) {
            EXPECT_EQ(a, c.outA);
            EXPECT_EQ(b, c.outB);
        }
    }
}

} // namespace
} // namespace kiln
