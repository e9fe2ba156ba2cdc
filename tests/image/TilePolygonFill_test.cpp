/*
 * Checks polygon filling on tiled images of 32, 8 and 1 bits per pixel. The typed tests run the
 * same outlines at each depth through a small adapter struct, whose Polygon fills by winding and
 * whose Contours fills by the even-odd rule. The plain tests after them check blended strengths,
 * which differ by depth, and the scanners that take a ready edge table. Fills add to what the tile
 * already holds, so a test that draws twice frees the tiles wherever the first drawing would hide
 * the result of the second.
 */
#include "image/TilePolygonFill.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CPolySides.h"
#include "image/TPolyFillOption.h"
#include "support/TestOutlines.h"

namespace kiln {
namespace {

using test::Rect;
using test::Star;

// One typed fixture over the three depths: Fill and Contours draw at full
// strength, Ink is what a drawn pixel reads.
struct Depth32 {
    using Tile = CImageTile32;
    // Opaque, so a fill at alpha 255 reads back as exactly this value.
    static constexpr uint32_t kInk = 0xFF204060;
    static constexpr int32_t kEndsExtra = 0;
    static bool Polygon(Tile& t, const TContour& p, uint8_t alpha, TPolyFillOption& o)
    {
        return FillPolygonTile32(t, p, kInk, alpha, o);
    }
    static bool Contours(Tile& t, const std::vector<TContour>& c, uint8_t alpha, TPolyFillOption& o)
    {
        return FillContoursTile32(t, c, kInk, alpha, o);
    }
};
struct Depth8 {
    using Tile = CImageTile8;
    static constexpr uint8_t kInk = 200;
    static constexpr int32_t kEndsExtra = 0;
    static bool Polygon(Tile& t, const TContour& p, uint8_t alpha, TPolyFillOption& o)
    {
        return FillPolygonTile8(t, p, kInk, alpha, o);
    }
    static bool Contours(Tile& t, const std::vector<TContour>& c, uint8_t alpha, TPolyFillOption& o)
    {
        return FillContoursTile8(t, c, kInk, alpha, o);
    }
};
struct Depth1 {
    using Tile = CImageTile1;
    static constexpr uint8_t kInk = 1;
    // A bit span with blended ends covers trunc(x1 - x0 + 1) pixels: one
    // more than the span on whole pixels.
    static constexpr int32_t kEndsExtra = 10;
    static bool Polygon(Tile& t, const TContour& p, uint8_t alpha, TPolyFillOption& o)
    {
        return FillPolygonTile1(t, p, kInk, alpha, o);
    }
    static bool Contours(Tile& t, const std::vector<TContour>& c, uint8_t alpha, TPolyFillOption& o)
    {
        return FillContoursTile1(t, c, kInk, alpha, o);
    }
};

template <class Tile> std::vector<std::string> Picture(const Tile& t, int32_t x0, int32_t y0, int32_t w, int32_t h)
{
    std::vector<std::string> rows;
    for (int32_t y = y0; y < y0 + h; ++y) {
        std::string row;
        for (int32_t x = x0; x < x0 + w; ++x)
            row += t.GetPixel(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Reads the whole image, not just the shape, so a stray pixel anywhere changes the count.
template <class Tile> int32_t CountSet(const Tile& t)
{
    int32_t n = 0;
    for (int32_t y = 0; y < t.Height(); ++y)
        for (int32_t x = 0; x < t.Width(); ++x)
            n += t.GetPixel(x, y) != 0;
    return n;
}

template <class D> class TilePolygonFill : public ::testing::Test {
protected:
    void SetUp() override { tile.Resize(300, 200); }
    typename D::Tile tile;
    TPolyFillOption option;
};

using Depths = ::testing::Types<Depth32, Depth8, Depth1>;
// Each typed test below is built once per depth, with TypeParam as the adapter struct. The
// fixture's base depends on that type, which is why its members need this->.
TYPED_TEST_SUITE(TilePolygonFill, Depths);

TYPED_TEST(TilePolygonFill, SquareOnWholePixelsFillsItsPixelsAtEveryMode)
{
    // Corners on the pixel grid: rows 10..19 and columns 10..19 whatever the
    // sampling, and never row 20 (its sample lines lie below the edge).
    for (int mode = 0; mode < 4; ++mode) {
        // Without this the square of the previous mode would still be there and the counts would
        // prove nothing about this one.
        this->tile.FreeTiles();
        TPolyFillOption o;
        o.antialias = mode & 1;
        o.supersample = (mode >> 1) & 1;
        ASSERT_TRUE(TypeParam::Polygon(this->tile, Rect(10, 10, 20, 20), 255, o)) << mode;
        // True for mode 1 only. There the one-bit fill sets one more pixel in each of the 10 rows,
        // so it expects 110 where the other depths expect 100.
        const bool endsOnly = o.antialias && !o.supersample;
        EXPECT_EQ(CountSet(this->tile), 100 + (endsOnly ? TypeParam::kEndsExtra : 0)) << mode;
        EXPECT_EQ(this->tile.GetPixel(10, 10), TypeParam::kInk) << mode;
        EXPECT_EQ(this->tile.GetPixel(19, 19), TypeParam::kInk) << mode;
        EXPECT_EQ(this->tile.GetPixel(20, 20), 0u) << mode;
        // The square lies within the first tile, so a fill that made tiles for the rest of the
        // image would fail here.
        EXPECT_EQ(this->tile.CountTiles(), 1) << mode;
        // The reported bounds must cover columns 10 to 19 but may be wider.
        EXPECT_LE(o.bounds.x, 10) << mode;
        EXPECT_GE(o.bounds.x + o.bounds.width, 20) << mode;
    }
}

TYPED_TEST(TilePolygonFill, StarByWindingIsSolidByEvenOddHollow)
{
    const TContour star = Star(50, 50, 40);
    ASSERT_TRUE(TypeParam::Polygon(this->tile, star, 255, this->option));
    // This pixel is near the centre, where the outline overlaps itself: the winding rule counts it
    // as inside, the even-odd rule as outside.
    EXPECT_NE(this->tile.GetPixel(50, 52), 0u);
    // The solid star must go first, or its centre would still be set when the hollow one is
    // checked.
    this->tile.FreeTiles();
    ASSERT_TRUE(TypeParam::Contours(this->tile, { star }, 255, this->option));
    EXPECT_EQ(this->tile.GetPixel(50, 52), 0u);
    // A point of the star is still drawn.
    EXPECT_NE(this->tile.GetPixel(50, 20), 0u);
}

TYPED_TEST(TilePolygonFill, NestedContoursMakeARingAndShortOnesAreSkipped)
{
    // The middle contour has only two points. It is passed over without making the call fail, and
    // the contours on both sides of it still count.
    const std::vector<TContour> ring { Rect(10, 10, 30, 30), { { 0, 0 }, { 5, 5 } }, Rect(15, 15, 25, 25) };
    ASSERT_TRUE(TypeParam::Contours(this->tile, ring, 255, this->option));
    EXPECT_EQ(this->tile.GetPixel(12, 20), TypeParam::kInk);
    EXPECT_EQ(this->tile.GetPixel(20, 20), 0u);
    // The outer square has 20 x 20 pixels and the hole 10 x 10, so 300 remain.
    EXPECT_EQ(CountSet(this->tile), 400 - 100);
}

TYPED_TEST(TilePolygonFill, RefusedOutlinesDrawNothing)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::vector<TContour> refused {
        { { 1, 1 }, { 50, 1 } }, // two points
        Rect(10, -30, 50, -5), // wholly above
        Rect(10, 205, 50, 260), // wholly below
        { { 1, 1 }, { kNaN, 50 }, { 1, 50 } },
        { { 1, 1 }, { 50, kInf }, { 1, 50 } },
    };
    for (const TContour& c : refused) {
        EXPECT_FALSE(TypeParam::Polygon(this->tile, c, 255, this->option));
        EXPECT_FALSE(TypeParam::Contours(this->tile, { c }, 255, this->option));
    }
    // One check after the loop is enough: nothing frees tiles in between, so a tile made by any
    // refused call would still be counted.
    EXPECT_EQ(this->tile.CountTiles(), 0);
}

TYPED_TEST(TilePolygonFill, FarOutlineFillsExactlyTheTarget)
{
    // Scripts pass any number: far points are held beyond the target before
    // they become ints, and every span is cut to its row.
    for (int mode = 0; mode < 4; ++mode) {
        this->tile.FreeTiles();
        TPolyFillOption o;
        o.antialias = mode & 1;
        o.supersample = (mode >> 1) & 1;
        ASSERT_TRUE(TypeParam::Polygon(this->tile, Rect(-1e300, -1e12, 1e300, 1e12), 255, o)) << mode;
        // The one-bit depth needs no extra here even with blended ends, since a span cannot pass
        // the last column.
        EXPECT_EQ(CountSet(this->tile), 300 * 200) << mode;
        // Only acceptance is checked, as the tile is still full from the fill above. The right
        // edge at 4e9 is beyond the range of a 32-bit int.
        ASSERT_TRUE(TypeParam::Contours(this->tile, { Rect(-5e9, -3, 4e9, 1e9) }, 255, o)) << mode;
    }
}

TYPED_TEST(TilePolygonFill, RowsWithMoreThan256CrossingsAreFilledWhole)
{
    // A comb of 200 teeth crosses rows 20..59 400 times.
    TContour comb { { 0, 60 }, { 0, 10 } };
    // Each pass cuts a notch 0.75 wide from y = 10 down to 20 and leaves a tooth 0.75 wide before
    // the next. The first notch spans 0.5 to 1.25, the last 299 to 299.75. With the outer sides at
    // 0 and 300, a line through the teeth meets 402 sides.
    for (int i = 0; i < 200; ++i) {
        const double x = 0.5 + i * 1.5;
        comb.push_back({ x, 10 });
        comb.push_back({ x, 20 });
        comb.push_back({ x + 0.75, 20 });
        comb.push_back({ x + 0.75, 10 });
    }
    comb.push_back({ 300, 10 });
    comb.push_back({ 300, 60 });
    ASSERT_TRUE(TypeParam::Polygon(this->tile, comb, 255, this->option));
    // Below the teeth the comb is solid to the last column.
    EXPECT_EQ(this->tile.GetPixel(0, 59), TypeParam::kInk);
    EXPECT_EQ(this->tile.GetPixel(299, 59), TypeParam::kInk);
    // Column 298 holds the tooth from 298.25 to 299. If only the leftmost 256 crossings of the row
    // were kept, filling would end near x = 191 and miss it.
    EXPECT_EQ(this->tile.GetPixel(298, 15), TypeParam::kInk);
}

TYPED_TEST(TilePolygonFill, OddRowsCanBeSkipped)
{
    this->option.skipOddRows = 1;
    ASSERT_TRUE(TypeParam::Polygon(this->tile, Rect(0, 0, 8, 8), 255, this->option));
    // Row 1 stays blank between two filled rows, and the ninth column shows that the span ends at
    // x = 7.
    EXPECT_EQ(Picture(this->tile, 0, 0, 9, 3), (std::vector<std::string> { "########.", ".........", "########." }));
}

TEST(TilePolygonFillStrength, TwoOfFourSubRowsGiveHalfTheStrength)
{
    // Sub-rows at 10.125 and 10.375 lie inside, 10.625 and 10.875 outside.
    TPolyFillOption o;
    o.supersample = 1;
    const TContour half = Rect(2, 10, 8, 10.5);
    CImageTile32 t32;
    t32.Resize(20, 20);
    ASSERT_TRUE(FillPolygonTile32(t32, half, 0xFF0000FF, 200, o));
    EXPECT_EQ(t32.GetPixel(4, 10) >> 24, 100u); // (2 x 200) / 4
    EXPECT_EQ(t32.GetPixel(4, 11), 0u);
    CImageTile8 t8;
    t8.Resize(20, 20);
    t8.SetPixel(4, 10, 100);
    ASSERT_TRUE(FillContoursTile8(t8, { half }, 255, 200, o));
    // The strength is again 100, so ink 255 weighs 100 and the old value 100 weighs 155: 41000 /
    // 255 gives 160.
    EXPECT_EQ(t8.GetPixel(4, 10), (255 * 100 + 155 * 100) / 255);
    // This pixel was empty before, so only the ink's share remains: 100.
    EXPECT_EQ(t8.GetPixel(3, 10), 255 * 100 / 255);
    // One bit needs a summed strength of 128: 2 of 4 sub-rows at 255 reach
    // 127, all 4 at 127 do not.
    CImageTile1 t1;
    t1.Resize(20, 20);
    ASSERT_TRUE(FillPolygonTile1(t1, half, 1, 255, o));
    EXPECT_EQ(t1.GetPixel(4, 10), 0u);
    ASSERT_TRUE(FillPolygonTile1(t1, Rect(2, 12, 8, 13), 1, 127, o));
    EXPECT_EQ(t1.GetPixel(4, 12), 0u);
    // Four sub-rows at 128 average to 128, which just reaches the limit. Row 12 was left empty by
    // the call before, so the bit can only come from this one.
    ASSERT_TRUE(FillPolygonTile1(t1, Rect(2, 12, 8, 13), 1, 128, o));
    EXPECT_EQ(t1.GetPixel(4, 12), 1u);
}

TEST(TilePolygonFillStrength, AntialiasedEndsCoverTheirShare)
{
    TPolyFillOption o;
    o.antialias = 1;
    CImageTile8 t8;
    t8.Resize(20, 20);
    ASSERT_TRUE(FillPolygonTile8(t8, Rect(2.5, 3, 6.25, 5), 255, 255, o));
    // Pixel 2 is covered from 2.5 to 3, a half, and pixel 6 from 6 to 6.25, a quarter, which gives
    // 128 and 63 of 255.
    EXPECT_EQ(t8.GetPixel(2, 3), 128);
    EXPECT_EQ(t8.GetPixel(4, 3), 255);
    EXPECT_EQ(t8.GetPixel(6, 4), 63);
    EXPECT_EQ(t8.GetPixel(7, 4), 0);
}

TEST(TilePolygonFillScan, EdgeTablesScanDirectly)
{
    // The line filters hand their own edge table to the scanners.
    const TContour outer = Rect(2, 2, 12, 12), inner = Rect(5, 5, 9, 9);
    // Both squares go into one table, and all the scans below share it, so a scan must leave it
    // fit for the next.
    CPolySides sides;
    for (const TContour* c : { &outer, &inner })
        for (size_t i = 0; i < c->size(); ++i)
            sides.AddSide(&(*c)[i], &(*c)[(i + 1) % c->size()]);
    CImageTile1 t1;
    t1.Resize(16, 16);
    TPolyFillOption o;
    ASSERT_TRUE(ScanContoursTile1(t1, sides, 1, 255, o, 0, 15));
    EXPECT_EQ(t1.GetPixel(3, 3), 1u);
    // Inside both squares, so the even-odd scan leaves a hole here.
    EXPECT_EQ(t1.GetPixel(6, 6), 0u);
    CImageTile8 t8;
    t8.Resize(16, 16);
    ASSERT_TRUE(ScanPolygonTile8(t8, sides, 90, 255, o, 0, 15));
    // The same table scanned by winding fills the hole, as both squares run the same way round.
    EXPECT_EQ(t8.GetPixel(6, 6), 90);
    // Rows 16 to 40 all lie below the 16 rows of the image, so there is nothing to draw and the
    // scan reports false.
    EXPECT_FALSE(ScanPolygonTile8(t8, sides, 90, 255, o, 16, 40));
    CImageTile32 t32;
    t32.Resize(16, 16);
    // Rows -5 to 99 reach past both ends of the image and are cut to it instead of being refused.
    ASSERT_TRUE(ScanContoursTile32(t32, sides, 0xFF000000, 255, o, -5, 99));
    ASSERT_TRUE(ScanPolygonTile32(t32, sides, 0xFF000000, 255, o, -5, 99));
    // The even-odd scan leaves this pixel empty, so its colour comes from the winding scan drawn
    // over it.
    EXPECT_EQ(t32.GetPixel(6, 6), 0xFF000000u);
    EXPECT_EQ(t32.GetPixel(13, 13), 0u);
}

} // namespace
} // namespace kiln
