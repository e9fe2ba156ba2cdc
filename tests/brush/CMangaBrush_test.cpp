/*
 * Drives a brush over small 32-, 8- and 1-bit images and checks what reaches the pixels and the
 * area marked dirty. A SetTarget call picks the depth, and later pixel and dab calls go to that
 * image alone. Single pixels are compared with literal values, while round dabs are compared with
 * pages stamped by the dab kernels directly, so those tests show which kernel and sample grid the
 * brush chose. The brush is handed the addresses of the images, so an image must live as long as
 * the brush draws on it.
 */
#include "brush/CMangaBrush.h"

#include "brush/DabKernels.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace kiln {
namespace {

uint32_t FakeClock()
{
    return 4242;
}

// Walks the extent of a alone, so b must be at least as large; the images compared here are all 64
// x 48.
template <class Tile> bool SameTiles(const Tile& a, const Tile& b)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

class CMangaBrushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        l32.Resize(64, 48);
        l8.Resize(64, 48);
        l1.Resize(64, 48);
    }
    CMangaBrush brush;
    CImageTile32 l32;
    CImageTile8 l8;
    CImageTile1 l1;
};

// With no target set (depth 0) writes and dabs are ignored and a read gives 0. The tile count of 0
// also shows that the Resize calls in SetUp allocate no tiles.
TEST_F(CMangaBrushTest, NewObjectDrawsNothing)
{
    EXPECT_EQ(brush.GetKind(), 15);
    EXPECT_EQ(brush.depth, 0);
    EXPECT_EQ(brush.canvasWidth, 1);
    EXPECT_EQ(brush.canvasHeight, 1);
    EXPECT_EQ(brush.canvasDpi, 600);
    EXPECT_EQ(brush.restart, 1);
    EXPECT_EQ(brush.baseX, -1.0);
    EXPECT_EQ(brush.dotTracker.x, -99999);
    brush.SetPixel(3, 3, 0, 0, 0, 255);
    brush.StampRoundDab(10, 10, 5, 0xff000000u, 255, true, 1.0);
    EXPECT_EQ(brush.GetPixelColor(3, 3), 0u);
    EXPECT_EQ(l32.CountTiles() + l8.CountTiles() + l1.CountTiles(), 0);
}

// Setting a target of one depth nulls the pointers of the depth set before, so a stale layer can't
// be drawn on.
TEST_F(CMangaBrushTest, SetTargetKeepsOnlyTheLastDepth)
{
    CImageTile8 maskA, maskB, sel;
    CImageTile32 work;
    brush.SetTarget32(nullptr, &l32, nullptr, &maskA, &maskB, &work, &sel);
    EXPECT_EQ(brush.depth, 32);
    EXPECT_EQ(brush.target32.colorWork, &work);
    EXPECT_EQ(brush.target32.selection, &sel);
    brush.SetTarget8(nullptr, &l8, nullptr, &maskA, nullptr, nullptr);
    EXPECT_EQ(brush.depth, 8);
    EXPECT_EQ(brush.target32.layer, nullptr);
    EXPECT_EQ(brush.target32.colorWork, nullptr);
    // Black becomes full ink, 255, on an 8-bit layer.
    brush.SetPixel(5, 5, 0, 0, 0, 255);
    EXPECT_EQ(l8.GetPixel(5, 5), 255);
    EXPECT_EQ(l32.CountTiles(), 0);
    brush.ClearTargets();
    EXPECT_EQ(brush.depth, 0);
    EXPECT_EQ(brush.target8.layer, nullptr);
}

// The 8- and 1-bit layers hold ink, so an empty pixel reads as opaque white and full ink as opaque
// black, while a 32-bit pixel is returned as stored. Outside the image the ink depths read white
// and 32 bit reads 0.
TEST_F(CMangaBrushTest, PixelReadsPerDepth)
{
    brush.SetTarget8(nullptr, &l8, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(brush.GetPixelColor(5, 5), 0xffffffffu);
    l8.SetPixel(5, 5, 255);
    EXPECT_EQ(brush.GetPixelColor(5, 5), 0xff000000u);
    EXPECT_EQ(brush.GetPixelAlpha(5, 5), 255);
    // Column 64 is the first one past the right edge of a 64-wide image.
    EXPECT_EQ(brush.GetPixelColor(64, 0), 0xffffffffu);

    brush.SetTarget32(nullptr, &l32, nullptr, nullptr, nullptr, nullptr, nullptr);
    l32.SetPixel(1, 1, 0x80112233u);
    EXPECT_EQ(brush.GetPixelColor(1, 1), 0x80112233u);
    EXPECT_EQ(brush.GetPixelAlpha(1, 1), 0x80);
    EXPECT_EQ(brush.GetPixelColor(-1, 0), 0u);
    EXPECT_EQ(brush.GetPixelColor(64, 0), 0u);

    brush.SetTarget1(nullptr, &l1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(brush.GetPixelColor(-1, 0), 0xffffffffu);
    EXPECT_EQ(brush.GetPixelColor(64, 0), 0xffffffffu);
    l1.SetPixel(2, 2, 1);
    EXPECT_EQ(brush.GetPixelColor(2, 2), 0xff000000u);
    EXPECT_EQ(brush.GetPixelAlpha(2, 2), 255);
    // Alpha follows the ink: a clear bit gives 0 here, although the colour read for such a pixel
    // is opaque white.
    EXPECT_EQ(brush.GetPixelAlpha(3, 2), 0);
}

TEST_F(CMangaBrushTest, PixelWrites)
{
    brush.SetTarget1(nullptr, &l1, nullptr, nullptr, nullptr, nullptr);
    brush.SetPixel(4, 4, 10, 10, 10, 0); // alpha plays no part on 1 bit
    EXPECT_EQ(l1.GetPixel(4, 4), 1);
    brush.SetPixel(4, 4, 200, 200, 200, 0);
    EXPECT_EQ(l1.GetPixel(4, 4), 0);
    // Both writes hit the same pixel, so the area is still 1 x 1.
    EXPECT_EQ(brush.dirty, NRECT(4, 4, 1, 1));
    brush.SetPixel(64, 4, 0, 0, 0, 255); // outside: ignored, nothing to redraw
    EXPECT_EQ(brush.dirty, NRECT(4, 4, 1, 1));

    // Protect alpha keeps the alpha, also of a transparent pixel.
    brush.SetTarget32(nullptr, &l32, nullptr, nullptr, nullptr, nullptr, nullptr);
    brush.SetProtectAlpha(1);
    // The colour goes in even where alpha is 0, so the result is red with alpha 0, not an
    // untouched pixel.
    brush.SetPixel(6, 6, 255, 0, 0, 255);
    EXPECT_EQ(l32.GetPixel(6, 6), 0x00ff0000u);
    l32.SetPixel(7, 6, 0x400000ffu);
    brush.SetPixel(7, 6, 255, 0, 0, 255);
    EXPECT_EQ(l32.GetPixel(7, 6), 0x40ff0000u);
    brush.SetProtectAlpha(0);
    brush.SetPixel(8, 6, 255, 0, 0, 255);
    EXPECT_EQ(l32.GetPixel(8, 6), 0xffff0000u);

    // The selection is read at the layer pixel plus the layer offset.
    CImageTile8 sel;
    sel.Resize(100, 100);
    sel.SetPixel(15, 20, 255);
    brush.SetTarget8(nullptr, &l8, nullptr, nullptr, nullptr, &sel);
    brush.SetLayerOffset(10, 10);
    // Layer pixel (5, 10) plus the offset (10, 10) reads the selection at (15, 20), its one set
    // pixel. The neighbour (6, 10) reads (16, 20), finds 0 and stays empty.
    brush.SetPixel(5, 10, 0, 255, 0, 255); // pure green: luminance ink 106
    brush.SetPixel(6, 10, 0, 255, 0, 255);
    EXPECT_EQ(l8.GetPixel(5, 10), 106);
    EXPECT_EQ(l8.GetPixel(6, 10), 0);
}

TEST_F(CMangaBrushTest, KindFitsDepth)
{
    EXPECT_FALSE(BrushKindFitsDepth(5, 1));
    EXPECT_FALSE(BrushKindFitsDepth(8, 1));
    EXPECT_TRUE(BrushKindFitsDepth(5, 8));
    EXPECT_TRUE(BrushKindFitsDepth(0, 1));
    EXPECT_TRUE(BrushKindFitsDepth(8, 32));
}

TEST_F(CMangaBrushTest, SettingsAndClock)
{
    SetTickSource(&FakeClock);
    brush.SetStartTime();
    // The fake clock can go before the check because SetStartTime has already stored the tick;
    // left installed, it would leak into other tests.
    SetTickSource(nullptr);
    EXPECT_EQ(brush.startTime, 4242u);
    brush.SetCanvasInfo(300, 200, 150);
    EXPECT_EQ(brush.canvasWidth, 300);
    EXPECT_EQ(brush.canvasDpi, 150);
}

// The sample grid gets coarser as the radius grows, from 9 at 1.5 to 4 at 6.0. The grid can't be
// read from the brush, so it is inferred from the pixels.
TEST_F(CMangaBrushTest, RoundDabGridFollowsTheRadius)
{
    struct Case {
        double r;
        int grid;
    };
    const Case cases[] = { { 1.5, 9 }, { 2.5, 7 }, { 4.0, 5 }, { 6.0, 4 } };
    brush.SetTarget8(nullptr, &l8, nullptr, nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        // Ink of the previous radius would otherwise stay under the new dab and spoil the
        // comparison.
        l8.FreeTiles();
        brush.StampRoundDab(20.37, 20.71, c.r, 0xff000000u, 255, true, 1.0);
        // The next finer grid must give different pixels; if it matched too, the comparison could
        // not tell which grid was used.
        for (int other : { c.grid, c.grid + 1 }) {
            CImageTile8 ref;
            ref.Resize(64, 48);
            TDabParam8 p;
            p.value = 255;
            p.supersample = other;
            StampDab8(ref, nullptr, 0, 0, 20.37, 20.71, c.r, p);
            EXPECT_EQ(SameTiles(ref, l8), other == c.grid) << other;
        }
    }
}

// Without a selection a large 1-bit dab is filled by StampDiscSolid1, with one it goes through
// StampDab1. The selection is 255 throughout and masks nothing, so a difference in shape comes
// from the choice of kernel.
TEST_F(CMangaBrushTest, LargeOneBitDabIsASpanDiscWithoutSelection)
{
    CImageTile8 sel;
    sel.Resize(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            sel.SetPixel(x, y, 255);
    TDabParam1 p;
    p.value = 1;
    p.supersample = 4;
    CImageTile1 disc, sampled;
    disc.Resize(64, 48);
    sampled.Resize(64, 48);
    StampDiscSolid1(disc, nullptr, 0, 0, 30.3, 24.6, 11.0, p);
    StampDab1(sampled, nullptr, 0, 0, 30.3, 24.6, 11.0, p);
    // Centre and radius are such that the two kernels disagree somewhere; if they agreed, the
    // checks below would prove nothing.
    ASSERT_FALSE(SameTiles(disc, sampled));

    brush.SetTarget1(nullptr, &l1, nullptr, nullptr, nullptr, nullptr);
    brush.StampRoundDab(30.3, 24.6, 11.0, 0xff000000u, 255, true, 1.0);
    EXPECT_TRUE(SameTiles(l1, disc));
    l1.FreeTiles();
    brush.SetTarget1(nullptr, &l1, nullptr, nullptr, nullptr, &sel);
    brush.StampRoundDab(30.3, 24.6, 11.0, 0xff000000u, 255, true, 1.0);
    EXPECT_TRUE(SameTiles(l1, sampled));
}

TEST_F(CMangaBrushTest, RoundDabGrowsDirtyUnlessRejected)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    brush.SetTarget32(nullptr, &l32, nullptr, nullptr, nullptr, nullptr, nullptr);
    brush.StampRoundDab(10.5, 12.25, 3.0, 0xff000000u, 255, false, 1.0);
    // The corner is the centre minus the radius, truncated: 7.5 gives 7 and 9.25 gives 9. The
    // sides are twice the radius, 6.
    EXPECT_EQ(brush.dirty, NRECT(7, 9, 6, 6));
    EXPECT_NE(l32.GetPixel(10, 12), 0u);
    // Off the image but a real dab: nothing drawn, the area still counts.
    brush.dirty.Clear();
    brush.StampRoundDab(-100.0, 5.0, 3.0, 0xff000000u, 255, true, 1.0);
    EXPECT_EQ(brush.dirty, NRECT(-103, 2, 6, 6));
    // One clear serves the whole loop, since a rejected dab must leave the area null. A case that
    // grew it would make the following ones fail as well.
    brush.dirty.Clear();
    // NaN, infinity and 1e300 have no int32_t value, and converting them would be undefined, so
    // they must be refused before a box is computed. Radius 0 and radius 501 are refused as well.
    const double bad[][3] = { { kNaN, 5, 3 }, { 5, 5, kNaN }, { 1e300, 5, 3 },
        { 5, -std::numeric_limits<double>::infinity(), 3 }, { 5, 5, 0 }, { 5, 5, 501 } };
    for (const auto& b : bad) {
        brush.StampRoundDab(b[0], b[1], b[2], 0xff000000u, 255, true, 1.0);
        EXPECT_TRUE(brush.dirty.IsNull()) << b[0] << " " << b[1] << " " << b[2];
    }
}

} // namespace
} // namespace kiln
