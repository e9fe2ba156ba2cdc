#include "brush/DabKernels.h"

#include "image/CImage8.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kiln {
namespace {

// Row y from x0 on as digits: the value / 26, so 255 shows as 9 and 0 as 0.
std::string Row8(const CImageTile8& t, int32_t x0, int32_t y, int32_t n)
{
    std::string s;
    for (int32_t x = x0; x < x0 + n; ++x)
        s += static_cast<char>('0' + t.GetPixel(x, y) / 26);
    return s;
}

class DotLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        t8.Resize(64, 32);
        t1.Resize(64, 32);
    }
    // Counts each pixel's stamps: every stamp adds strength 10 of value 255
    // to a pixel that starts at 0, so n stamps give a distinct value.
    TDotLineParam Faint(double x0, double y0, double x1, double y1) const
    {
        TDotLineParam p;
        p.x0 = x0;
        p.y0 = y0;
        p.x1 = x1;
        p.y1 = y1;
        p.alpha = 100;
        return p;
    }
    CImageTile8 t8;
    CImageTile1 t1;
    TDotLineTracker tracker;
};

TEST_F(DotLine, StampsEachPixelItEntersOnce)
{
    ASSERT_TRUE(DrawDotLine8(t8, Faint(10.2, 5.5, 13.9, 5.5), tracker));
    // One stamp of strength 100 gives 100; a second would give 160.
    for (int32_t x = 10; x <= 13; ++x)
        EXPECT_EQ(t8.GetPixel(x, 5), 100) << x;
    EXPECT_EQ(t8.GetPixel(9, 5), 0);
    EXPECT_EQ(t8.GetPixel(14, 5), 0);
    EXPECT_EQ(tracker.x, 13);
    EXPECT_EQ(tracker.y, 5);
}

TEST_F(DotLine, JoinedSegmentsStampTheirCommonPixelOnceUnlessForced)
{
    for (bool leftward : { false, true }) {
        t8.FreeTiles();
        tracker = {};
        const double a = leftward ? 30.5 : 2.5, b = 16.5, c = leftward ? 2.5 : 30.5;
        ASSERT_TRUE(DrawDotLine8(t8, Faint(a, 3.5, b, 3.5), tracker));
        ASSERT_TRUE(DrawDotLine8(t8, Faint(b, 3.5, c, 3.5), tracker));
        EXPECT_EQ(t8.GetPixel(16, 3), 100) << leftward;
        TDotLineParam forced = Faint(b, 3.5, b + 0.01, 3.5);
        forced.force = 1;
        ASSERT_TRUE(DrawDotLine8(t8, forced, tracker));
        EXPECT_EQ(t8.GetPixel(16, 3), 100 + 155 * 100 / 255) << leftward;
    }
}

TEST_F(DotLine, SizeThreeStampsSquaresFromTheLine)
{
    TDotLineParam p = Faint(2.5, 2.5, 4.5, 2.5);
    p.alpha = 255;
    p.size = 3;
    ASSERT_TRUE(DrawDotLine8(t8, p, tracker));
    for (int32_t y : { 1, 2, 3, 4, 5 })
        EXPECT_EQ(Row8(t8, 0, y, 9), y >= 2 && y <= 4 ? "009999900" : "000000000") << y;
}

TEST_F(DotLine, SelectionScalesTheStrengthAndGatesTheBit)
{
    CImageTile8 sel;
    sel.Resize(64, 32);
    for (int32_t x = 0; x < 64; ++x)
        sel.SetPixel(x, 8, x < 32 ? 100 : 200);
    TDotLineParam p = Faint(20.5, 6.5, 40.5, 6.5);
    p.alpha = 255;
    p.selection = &sel;
    p.selOffsetY = 2;
    ASSERT_TRUE(DrawDotLine8(t8, p, tracker));
    EXPECT_EQ(t8.GetPixel(25, 6), 100);
    EXPECT_EQ(t8.GetPixel(35, 6), 200);
    p.value = 1;
    p.force = 1;
    ASSERT_TRUE(DrawDotLine1(t1, p, tracker));
    EXPECT_EQ(t1.GetPixel(25, 6), 0);
    EXPECT_EQ(t1.GetPixel(35, 6), 1);
}

TEST_F(DotLine, SegmentsOutsideOrNotFiniteDrawNothing)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(DrawDotLine8(t8, Faint(-10, 5, -2, 9), tracker));
    EXPECT_FALSE(DrawDotLine8(t8, Faint(1, kNaN, 5, 5), tracker));
    EXPECT_FALSE(DrawDotLine1(t1, Faint(70, 1, 90, 1), tracker));
    EXPECT_EQ(t8.CountTiles(), 0);
    EXPECT_EQ(tracker.x, -99999);
    // A far end is clipped first, so the walk stays within the target.
    ASSERT_TRUE(DrawDotLine8(t8, Faint(-1e300, 7.5, 1e300, 7.5), tracker));
    EXPECT_EQ(Row8(t8, 0, 7, 64), std::string(64, '3'));
}

class ShiftedDab : public ::testing::Test {
protected:
    void SetUp() override
    {
        t8.Resize(300, 200);
        InitDabParam8(p);
        p.supersample = 4;
        // A ramp to copy: each column its own value.
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 250; ++x)
                t8.SetPixel(x, y, static_cast<uint8_t>(x));
    }
    CImageTile8 t8;
    TDabParam8 p;
};

TEST_F(ShiftedDab, ShiftByTheWidthCopiesEachPixelOntoItself)
{
    for (int32_t shift : { 300, -300, 600 }) {
        ASSERT_TRUE(StampShiftedDab8(t8, nullptr, 0, 0, 50, 50, 10, p, shift, 0)) << shift;
        for (int32_t x = 38; x < 62; ++x)
            ASSERT_EQ(t8.GetPixel(x, 50), x) << shift;
    }
}

TEST_F(ShiftedDab, FullPixelsTakeTheStrengthTwice)
{
    p.alpha = 128;
    // Column 100 copies column 0 (value 0) from 100 to the left.
    ASSERT_TRUE(StampShiftedDab8(t8, nullptr, 0, 0, 100.5, 50.5, 6, p, -100, 0));
    // 128 x 128 / 255 = 64: (0 x 64 + 191 x 100) / 255.
    EXPECT_EQ(t8.GetPixel(100, 50), 191 * 100 / 255);
    // Shifts wrap: column 10 copies column 290 (absent, 0) from the right.
    p.alpha = 255;
    ASSERT_TRUE(StampShiftedDab8(t8, nullptr, 0, 0, 10.5, 150.5, 3, p, -20, 0));
    EXPECT_EQ(t8.GetPixel(10, 150), 0);
}

TEST_F(ShiftedDab, WithoutCreateTilesAbsentTilesStayAbsent)
{
    CImageTile8 sparse;
    sparse.Resize(300, 200);
    sparse.SetPixel(10, 10, 200);
    p.createTiles = 0;
    ASSERT_TRUE(StampShiftedDab8(sparse, nullptr, 0, 0, 138.5, 10.5, 5, p, -128, 0));
    EXPECT_EQ(sparse.CountTiles(), 1);
    p.createTiles = 1;
    ASSERT_TRUE(StampShiftedDab8(sparse, nullptr, 0, 0, 138.5, 10.5, 5, p, -128, 0));
    EXPECT_EQ(sparse.GetPixel(138, 10), 200);

    CImageTile1 bits;
    bits.Resize(300, 200);
    bits.SetPixel(10, 10, 1);
    p.createTiles = 0;
    ASSERT_TRUE(StampShiftedDab1(bits, nullptr, 0, 0, 138.5, 10.5, 5, p, -128, 0));
    EXPECT_EQ(bits.CountTiles(), 1);
    p.createTiles = 1;
    ASSERT_TRUE(StampShiftedDab1(bits, nullptr, 0, 0, 138.5, 10.5, 5, p, -128, 0));
    EXPECT_EQ(bits.GetPixel(138, 10), 1);
}

TEST_F(ShiftedDab, SelectionAndRangeChecks)
{
    CImageTile8 sel;
    sel.Resize(300, 200);
    ASSERT_TRUE(StampShiftedDab8(t8, &sel, 0, 0, 50, 50, 5, p, 100, 0));
    EXPECT_EQ(t8.GetPixel(50, 50), 50); // selection 0: unchanged
    sel.SetPixel(50, 50, 255);
    ASSERT_TRUE(StampShiftedDab8(t8, &sel, 0, 0, 50, 50, 5, p, 100, 0));
    EXPECT_EQ(t8.GetPixel(50, 50), 150);
    EXPECT_FALSE(StampShiftedDab8(t8, nullptr, 0, 0, 50, 50, 600, p, 1, 0));
    EXPECT_FALSE(StampShiftedDab8(t8, nullptr, 0, 0, -50, 50, 5, p, 1, 0));
    EXPECT_FALSE(StampShiftedDab8(t8, nullptr, 0, 0, std::numeric_limits<double>::quiet_NaN(), 50, 5, p, 1, 0));
}

// The selection lies in document space and the layer sits at an offset in
// it: layer pixel (x, y) is cloned where the selection at (x + ox, y + oy)
// allows, for 8 and 1 bit alike. An offset read the other way round, or x
// for y, lets the clone through at the mirrored place instead.
TEST_F(ShiftedDab, SelectionIsReadAtTheLayersOffset)
{
    CImageTile8 sel;
    sel.Resize(400, 300);
    const int32_t ox = 3, oy = -2;
    sel.SetPixel(50 + ox, 50 + oy, 255); // only layer pixel (50, 50) is selected
    ASSERT_TRUE(StampShiftedDab8(t8, &sel, ox, oy, 50, 50, 12, p, 100, 0));
    for (int32_t y = 35; y <= 65; ++y)
        for (int32_t x = 35; x <= 65; ++x)
            ASSERT_EQ(t8.GetPixel(x, y), x == 50 && y == 50 ? 150 : x) << x << "," << y;

    // Read mirrored, the selection would let (56, 46) through; read x for
    // y, (55, 45).
    CImageTile1 bits;
    bits.Resize(300, 200);
    for (const auto& [x, y] : { std::pair { 50, 50 }, std::pair { 56, 46 }, std::pair { 55, 45 } })
        bits.SetPixel(x + 100, y, 1);
    ASSERT_TRUE(StampShiftedDab1(bits, &sel, ox, oy, 50, 50, 12, p, 100, 0));
    EXPECT_EQ(bits.GetPixel(50, 50), 1);
    EXPECT_EQ(bits.GetPixel(56, 46), 0);
    EXPECT_EQ(bits.GetPixel(55, 45), 0);
}

TEST(CopyShiftedThroughMask, CopiesWhereTheMaskIsSet)
{
    CImageTile32 dst, src;
    CImageTile8 mask;
    dst.Resize(100, 100);
    src.Resize(100, 100);
    mask.Resize(200, 200);
    src.SetPixel(15, 20, 0xFF0000FF);
    src.SetPixel(16, 20, 0xFF00FF00);
    mask.SetPixel(105, 100, 255); // document position of layer pixel (5, 0)
    mask.SetPixel(106, 100, 128);
    CopyShiftedThroughMask32(dst, src, 0, 0, 100, 100, mask, 10, 20, 100, 100);
    EXPECT_EQ(dst.GetPixel(5, 0), 0xFF0000FFu);
    EXPECT_EQ(dst.GetPixel(6, 0), 0x8000FF00u);
    EXPECT_EQ(dst.GetPixel(7, 0), 0u);
    // Far rectangles and offsets read nothing and write nothing.
    CopyShiftedThroughMask32(dst, src, -2000000000, 0, 2100000000, 100, mask, 2000000000, 0, -2000000000, 0);
    EXPECT_EQ(dst.CountTiles(), 1);
}

} // namespace
} // namespace kiln
