/*
 * Fills rectangles, polygons and sets of contours into 32-, 8- and 1-bit tile layers and reads
 * single pixels back. Each test binds a layer of the fixture, and where needed its selection, with
 * the SetTarget call of that depth, and then fills. The box of touched pixels gathers in
 * brush.dirty, so tests clear it before they check the next fill.
 */
#include "brush/CMangaBrush.h"

#include "image/CImageTile.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "support/TestOutlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiln {
namespace {

using Contour = std::vector<CVector2<double>>;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

using test::Rect;
using test::Star;

class BrushFill : public ::testing::Test {
protected:
    // All four images have one size, so with no layer offset a pixel and its selection value share
    // coordinates.
    void SetUp() override
    {
        l32.Resize(256, 64);
        l8.Resize(256, 64);
        l1.Resize(256, 64);
        selection.Resize(256, 64);
    }
    // The selection of the whole layer but the left half, where it is 0.
    void SelectRightHalf()
    {
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 128; x < 256; ++x)
                selection.SetPixel(x, y, 255);
    }
    CMangaBrush brush;
    CImageTile32 l32;
    CImageTile8 l8;
    CImageTile1 l1;
    CImageTile8 selection;
};

TEST_F(BrushFill, StarIsSolidAsPolygonAndHollowAsContour)
{
    brush.SetTarget32(nullptr, &l32, nullptr, nullptr, nullptr, nullptr, nullptr);
    const Contour star = Star(32, 32, 30);
    brush.FillPolygon(star, kRed, 255);
    EXPECT_EQ(l32.GetPixel(32, 34), kRed);
    // Without emptying the layer, red left by the polygon would hide the hole that the contour
    // fill must leave.
    l32.FreeTiles();
    brush.FillContours({ star }, kRed, 255);
    EXPECT_EQ(l32.GetPixel(32, 34), 0u);
    EXPECT_EQ(l32.GetPixel(32, 8), kRed);
    // Nested contours make a ring.
    l32.FreeTiles();
    // (30, 30) lies inside both rectangles, an even count, and stays empty; (15, 30) lies inside
    // the outer one only and is painted.
    brush.FillContours({ Rect(10, 10, 50, 50), Rect(20, 20, 40, 40) }, kRed, 255);
    EXPECT_EQ(l32.GetPixel(15, 30), kRed);
    EXPECT_EQ(l32.GetPixel(30, 30), 0u);
}

TEST_F(BrushFill, ShapeOutsideTheLayerDrawsNothingButGrowsDirty)
{
    brush.SetTarget8(nullptr, &l8, nullptr, nullptr, nullptr, nullptr);
    // -5.5 truncates toward zero to -5. Both ends count: x runs from 8 to 42, which is 35 columns,
    // and y from -32 to -3, which is 30 rows.
    brush.FillPolygon({ { 10.7, -30 }, { 40, -20 }, { 20, -5.5 } }, kBlack, 255);
    EXPECT_EQ(l8.CountTiles(), 0);
    // trunc of the points: x 10..40, y -30..-5, and 2 pixels around.
    EXPECT_EQ(brush.dirty, NRECT(8, -32, 35, 30));
    // A point that is not a number refuses the fill outright.
    brush.dirty.Clear();
    brush.FillPolygon({ { 1, 1 }, { std::numeric_limits<double>::quiet_NaN(), 9 }, { 1, 9 } }, kBlack, 255);
    EXPECT_TRUE(brush.dirty.IsNull());
    // Far points are held inside the pixel range.
    brush.FillContours({ Rect(-1e300, -1e300, 1e300, 1e300) }, kBlack, 255);
    EXPECT_EQ(l8.GetPixel(255, 63), 255);
    // The box is not clipped to the layer: its left edge stays far left of column 0.
    EXPECT_LT(brush.dirty.x, -1000000);
    brush.dirty.Clear();
    brush.FillRect(5, 5, 0, 10, kBlack, 255);
    EXPECT_TRUE(brush.dirty.IsNull());
}

TEST_F(BrushFill, SelectionKeepsTheLeftHalfAtEveryDepth)
{
    SelectRightHalf();
    for (int32_t depth : { 32, 8, 1 }) {
        if (depth == 32)
            brush.SetTarget32(nullptr, &l32, nullptr, nullptr, nullptr, nullptr, &selection);
        if (depth == 8)
            brush.SetTarget8(nullptr, &l8, nullptr, nullptr, nullptr, &selection);
        if (depth == 1)
            brush.SetTarget1(nullptr, &l1, nullptr, nullptr, nullptr, &selection);
        // The polygon of the round before overhangs the layer; its box must not widen the one
        // checked next.
        brush.dirty.Clear();
        brush.FillRect(0, 0, 256, 64, kBlack, 255);
        // The box covers the whole rectangle, the unselected half included, and FillRect adds no
        // border around it.
        EXPECT_EQ(brush.dirty, NRECT(0, 0, 256, 64)) << depth;
        brush.FillPolygon(Rect(-10, -10, 300, 100), kBlack, 255);
    }
    // 127 and 128 are the columns on either side of the selection's edge.
    for (int32_t x : { 0, 127 }) {
        EXPECT_EQ(l32.GetPixel(x, 10), 0u) << x;
        EXPECT_EQ(l8.GetPixel(x, 10), 0) << x;
        EXPECT_EQ(l1.GetPixel(x, 10), 0) << x;
    }
    for (int32_t x : { 128, 255 }) {
        EXPECT_EQ(l32.GetPixel(x, 10), kBlack) << x;
        EXPECT_EQ(l8.GetPixel(x, 10), 255) << x;
        EXPECT_EQ(l1.GetPixel(x, 10), 1) << x;
    }
    // The work images hold no tile after a fill.
    EXPECT_EQ(brush.work32->CountTiles(), 0);
    EXPECT_EQ(brush.work8->CountTiles(), 0);
    EXPECT_EQ(brush.work1->CountTiles(), 0);
}

TEST_F(BrushFill, SelectionReadsAtTheLayerOffsetAndZeroBeyondIt)
{
    // The layer lies 128 pixels right of the selection's origin: layer
    // column x reads selection column x + 128, and beyond the selection's
    // width nothing may be painted.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 256; ++x)
            selection.SetPixel(x, y, 255);
    brush.SetTarget8(nullptr, &l8, nullptr, nullptr, nullptr, &selection);
    brush.SetLayerOffset(128, 0);
    brush.FillRect(0, 0, 256, 64, kBlack, 128);
    // Column 127 reads selection column 255, the last one, and takes the full alpha of 128; column
    // 128 would read 256.
    EXPECT_EQ(l8.GetPixel(127, 5), 128);
    EXPECT_EQ(l8.GetPixel(128, 5), 0);
}

TEST_F(BrushFill, ProtectAlphaPaintsOnlyWhereThereIsPaint)
{
    // Paint lies in columns 0 to 9, so of the 20 columns filled below, x = 5 may change and x = 15
    // must stay transparent.
    l32.FillRect(TFillInfo32 { 0, 255, 0xFF00FF00 }, 0, 0, 10, 64);
    brush.SetTarget32(nullptr, &l32, nullptr, nullptr, nullptr, nullptr, nullptr);
    brush.SetProtectAlpha(1);
    brush.FillRect(0, 0, 20, 20, kRed, 255);
    EXPECT_EQ(l32.GetPixel(5, 5), kRed);
    EXPECT_EQ(l32.GetPixel(15, 5) >> 24, 0u);
    brush.FillPolygon(Rect(0, 30, 20, 40), kBlack, 255);
    EXPECT_EQ(l32.GetPixel(5, 35), kBlack);
    EXPECT_EQ(l32.GetPixel(15, 35) >> 24, 0u);
}

TEST_F(BrushFill, WhiteOnBitsClearsInsideTheSelectionOnly)
{
    SelectRightHalf();
    l1.FillRectOp(TFillInfo1 { { 0, 255, 1 } }, 0, 0, 256, 64);
    brush.SetTarget1(nullptr, &l1, nullptr, nullptr, nullptr, &selection);
    // The contour spans columns 100 to 199: 120 is inside it but not selected, 150 is both, and
    // 210 is selected but outside it.
    brush.FillContours({ Rect(100, 0, 200, 64) }, kWhite, 255);
    EXPECT_EQ(l1.GetPixel(120, 5), 1);
    EXPECT_EQ(l1.GetPixel(150, 5), 0);
    EXPECT_EQ(l1.GetPixel(210, 5), 1);
    // Without a selection the colour's bit goes straight in.
    brush.SetTarget1(nullptr, &l1, nullptr, nullptr, nullptr, nullptr);
    brush.FillRect(0, 0, 4, 4, kWhite, 255);
    EXPECT_EQ(l1.GetPixel(2, 2), 0);
}

TEST_F(BrushFill, GreyLayersTakeTheColoursInkAtTheAlpha)
{
    brush.SetTarget8(nullptr, &l8, nullptr, nullptr, nullptr, nullptr);
    brush.antiAlias = 0;
    // Grey 0x80 is 128, so its ink is 255 - 128 = 127; black has ink 255, and alpha 100 over the
    // empty layer leaves 100.
    brush.FillPolygon(Rect(2, 2, 6, 6), 0xFF808080, 255);
    EXPECT_EQ(l8.GetPixel(3, 3), 255 - 128);
    brush.FillRect(10, 2, 4, 4, kBlack, 100);
    EXPECT_EQ(l8.GetPixel(11, 3), 100);
}

} // namespace
} // namespace kiln
