#include "image/ScaledDrawClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kiln {
namespace {

TStretchBltRect Rect(double sx, double sy, double sw, double sh, double dx, double dy, double dw, double dh)
{
    return { .sx = sx, .sy = sy, .sw = sw, .sh = sh, .dx = dx, .dy = dy, .dw = dw, .dh = dh };
}

TEST(ClipStretchBltRect, LeftOverhangMovesSourceByTheScale)
{
    TStretchBltRect r = Rect(0, 0, 100, 100, -10, 0, 20, 20);
    ASSERT_TRUE(ClipStretchBltRect(100, 100, 50, 50, r));
    EXPECT_DOUBLE_EQ(r.dx, 0);
    EXPECT_DOUBLE_EQ(r.dw, 10);
    EXPECT_DOUBLE_EQ(r.sx, 50);
    EXPECT_DOUBLE_EQ(r.sw, 50);
    EXPECT_DOUBLE_EQ(r.stepX, 5);
    EXPECT_DOUBLE_EQ(r.stepY, 5);
    EXPECT_DOUBLE_EQ(r.dh, 20);
}

TEST(ClipStretchBltRect, CutsAtTheFarEdgesAndRoundsSizesUp)
{
    // 2:1 enlargement reaching past both images: 40 destination pixels would
    // read 20 source pixels from 90, but only 10 exist.
    TStretchBltRect r = Rect(90, 0, 20, 20, 30, 0, 40, 40);
    ASSERT_TRUE(ClipStretchBltRect(100, 100, 64, 64, r));
    EXPECT_DOUBLE_EQ(r.dw, 20);
    EXPECT_DOUBLE_EQ(r.dh, 40);
    // A fractional destination origin moves the source back by its fraction.
    r = Rect(0, 0, 10, 10, 2.25, 0, 20, 20);
    ASSERT_TRUE(ClipStretchBltRect(100, 100, 64, 64, r));
    EXPECT_DOUBLE_EQ(r.sx, 0); // raised back to 0
    r = Rect(4, 0, 10, 10, 2.25, 0, 20, 20);
    ASSERT_TRUE(ClipStretchBltRect(100, 100, 64, 64, r));
    EXPECT_DOUBLE_EQ(r.sx, 4 - 0.5 * 0.25);
}

TEST(ClipStretchBltRect, RefusesEmptyAndBrokenBlocks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TStretchBltRect cases[] = {
        Rect(0, 0, 10, 10, 0, 0, 0, 10),
        Rect(0, 0, 10, 10, 0, 0, 10, -1),
        Rect(0, 0, 10, 10, 50, 0, 10, 10), // right of the destination
        Rect(0, 0, 10, 10, -10, 0, 10, 10), // left of it
        Rect(10, 0, 10, 10, 0, 0, 10, 10), // right of the source
        // A negative source width with the destination moved left would
        // otherwise come out positive and step backwards out of the source.
        Rect(0, 0, -10, 10, -20, 0, 10, 10),
        Rect(0, 0, 0, 10, 0, 0, 10, 10),
        Rect(nan, 0, 10, 10, 0, 0, 10, 10),
        Rect(0, 0, 10, 10, 0, inf, 10, 10),
    };
    for (TStretchBltRect r : cases)
        EXPECT_FALSE(ClipStretchBltRect(10, 10, 10, 10, r)) << r.sx << " " << r.sw << " " << r.dx << " " << r.dy;
}

struct BlitCase {
    int32_t x, y, w, h;
    bool ok;
    int32_t ox, oy, ow, oh;
};

TEST(ClipBlitRect, NormalisesNegativeSizesThenClips)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const BlitCase cases[] = {
        { 2, 3, 4, 5, true, 2, 3, 4, 5 },
        { 6, 8, -4, -5, true, 2, 3, 4, 5 },
        { -5, -5, 10, 30, true, 0, 0, 5, 20 },
        { 25, 5, -10, 2, true, 15, 5, 5, 2 },
        // Nothing left: normalised but not clipped.
        { 40, 0, -10, 5, false, 30, 0, 10, 5 },
        { 0, 0, 0, 5, false, 0, 0, 0, 5 },
        // Extremes neither overflow nor wrap into the image.
        { 100, 0, kMin, 5, true, 0, 0, 20, 5 },
        { kMin, 0, -1, 5, false, kMin, 0, 0, 5 },
        { kMax, 0, kMax, 5, false, kMax, 0, kMax, 5 },
    };
    for (const auto& c : cases) {
        int32_t x = c.x, y = c.y, w = c.w, h = c.h;
        ASSERT_EQ(ClipBlitRect(20, 20, x, y, w, h), c.ok) << c.x << " " << c.w;
        EXPECT_EQ(x, c.ox);
        EXPECT_EQ(y, c.oy);
        EXPECT_EQ(w, c.ow);
        EXPECT_EQ(h, c.oh);
    }
}

} // namespace
} // namespace kiln
