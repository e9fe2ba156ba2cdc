/*
 * Checks a halftone screen that turns an ink level from 0 to 255 and a pixel position into one
 * bit, then the round 1-bit dab, then the tile-by-tile preview. SetScreen or Build makes the level
 * cells, GetLevelCell exposes them, and TestPixel answers for a position, so several tests compare
 * the ink counted in a cell with the ink counted through TestPixel. The first group shares one
 * built screen, while the later tests make their own because they rebuild, release or starve it.
 * The preview test uses TestPixel as its reference for what ScreenRect writes.
 */
#include "image/CHalftoneData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AllocationLimit.h"
#include "image/CImage1.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TDabParam1.h"

namespace kiln {
namespace {

// Adding the pixels up counts them, because GetPixel returns 0 or 1.
int32_t Ink(const CImage1& cell)
{
    int32_t count = 0;
    for (int32_t y = 0; y < cell.height; ++y)
        for (int32_t x = 0; x < cell.width; ++x)
            count += cell.GetPixel(x, y);
    return count;
}

// Ink of level v over a block of cells x cells, starting at cell (0, 0).
int32_t ScreenInk(const CHalftoneData& screen, int32_t v, int32_t cells)
{
    int32_t count = 0;
    // One side serves for both axes, so the block is whole cells only while cells are square; 16
    // cells of side 7 make 112 x 112 pixels.
    const int32_t side = cells * screen.GetCellWidth();
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            count += screen.TestPixel(x, y, v);
    return count;
}

// The 600 dpi, 60-line screen that a new dither converter holds.
class HalftoneScreenTest : public ::testing::Test {
protected:
    // The screen is built once for the group, which works because its tests only read it; a test
    // that rebuilt it would change the result of those after it.
    static void SetUpTestSuite()
    {
        screen = new CHalftoneData;
        ASSERT_TRUE(screen->SetScreen(60, 600));
    }
    static void TearDownTestSuite()
    {
        delete screen;
        screen = nullptr;
    }
    static CHalftoneData* screen;
};
CHalftoneData* HalftoneScreenTest::screen = nullptr;

TEST_F(HalftoneScreenTest, SixtyLinesAtSixHundredDpiGivesSideSeven)
{
    EXPECT_EQ(screen->GetCellWidth(), 7);
    EXPECT_EQ(screen->GetCellHeight(), 7);
    // Both halves of the level range repeat one ink count over the 49 pixels of a cell. Level 127
    // gives 127 * 49 / 128 = 48, so even the last cell of a half leaves one pixel blank.
    for (int32_t p = 0; p < 128; ++p) {
        EXPECT_EQ(Ink(*screen->GetLevelCell(p)), p * 49 / 128) << "level " << p;
        EXPECT_EQ(Ink(*screen->GetLevelCell(128 + p)), p * 49 / 128) << "level " << 128 + p;
    }
    // Level 3 is the first with ink: 3 * 49 / 128 is 1, while 2 * 49 / 128 is 0. In a 7 x 7 cell
    // the middle pixel is (3, 3).
    const CImage1& level3 = *screen->GetLevelCell(3);
    EXPECT_EQ(level3.GetPixel(3, 3), 1) << "the first ink pixel is the one nearest the centre";
}

TEST_F(HalftoneScreenTest, CornerGrowthStartsInTheCorner)
{
    // The upper half counts from 128, so 128 + 3 is its first level with one ink pixel. The four
    // corners are equally far from the centre, and row order settles the tie.
    const CImage1& cell = *screen->GetLevelCell(128 + 3);
    ASSERT_EQ(Ink(cell), 1);
    EXPECT_EQ(cell.GetPixel(0, 0), 1) << "farthest from the centre, first in row order";
}

TEST_F(HalftoneScreenTest, ExtremesAndCheckerboard)
{
    // 28 pixels span four cells each way, enough to meet both colours of the checkerboard in both
    // directions.
    for (int32_t y = 0; y < 28; ++y) {
        for (int32_t x = 0; x < 28; ++x) {
            EXPECT_EQ(screen->TestPixel(x, y, 0), 0);
            // The cell of level 255 has only 48 of its 49 pixels inked, yet level 255 must ink
            // every pixel here, so the cell's bits alone cannot give the answer.
            EXPECT_EQ(screen->TestPixel(x, y, 255), 1);
            const bool odd = ((x / 7 + y / 7) & 1) != 0;
            // The lower half of the levels leaves odd cells blank up to 127, and from 128 the even
            // cells are solid. Ink therefore grows in the even cells first and in the odd cells
            // afterwards.
            if (odd) {
                EXPECT_EQ(screen->TestPixel(x, y, 127), 0) << x << "," << y;
            } else {
                EXPECT_EQ(screen->TestPixel(x, y, 128), 1) << x << "," << y;
            }
        }
    }
}

TEST_F(HalftoneScreenTest, RunTablesAndMixtures)
{
    // Level 1 and 2 share level 0's empty cell: 49 / 128 rounds both down.
    EXPECT_EQ(screen->GetRunStart(2), 0);
    EXPECT_EQ(screen->GetRunNext(2), 3);
    // Level 2 lies two steps into the run from 0 to 3, so its share of the next cell is 2 * 64 / 3
    // = 42 out of 64.
    EXPECT_EQ(screen->GetRunFraction(2), 2 * 64 / 3);
    EXPECT_EQ(screen->GetRunFraction(3), 0) << "a run start shows its own cell";
    // Over a block of cells every level inks at least as much as the one
    // below, and the levels of one run are told apart by their mixtures.
    int32_t previous = 0;
    for (int32_t v = 1; v < 256; ++v) {
        const int32_t ink = ScreenInk(*screen, v, 16);
        EXPECT_GE(ink, previous) << "level " << v;
        // A fraction above zero marks a level inside a run, which has to add ink over the level
        // below. A level at a run start only has to hold no less.
        if (screen->GetRunFraction(v) > 0 && screen->GetRunFraction(v - 1) >= 0) {
            EXPECT_GT(ink, previous) << "level " << v << " repeats the mixture below it";
        }
        previous = ink;
    }
}

TEST(CHalftoneDataTest, SmallSidesAreRaisedToTwo)
{
    CHalftoneData screen;
    // 300 dpi over 150 lines leaves 2 pixels per line, and the resulting side is held at the
    // minimum of 2.
    ASSERT_TRUE(screen.SetScreen(150, 300));
    EXPECT_EQ(screen.GetCellWidth(), 2);
    EXPECT_EQ(screen.GetLevelCell(0)->width, 2);
    // Build takes a side directly, and a negative one is raised to the same minimum instead of
    // being refused.
    screen.Build(-4);
    EXPECT_EQ(screen.GetCellWidth(), 2);
}

TEST(CHalftoneDataTest, SidesFromSixteenAreDiscs)
{
    CHalftoneData screen;
    screen.Build(16);
    ASSERT_EQ(screen.GetCellWidth(), 16);
    const CImage1& empty = *screen.GetLevelCell(0);
    const CImage1& full = *screen.GetLevelCell(127);
    const CImage1& inverse = *screen.GetLevelCell(128);
    EXPECT_EQ(Ink(empty), 0);
    // A cell of side 16 has 256 pixels, so up to six may stay blank in the fullest disc.
    EXPECT_GE(Ink(full), 250) << "the disc of coverage nearest 1.0";
    // Here level 128 is the complement of level 127, unlike the side 7 screen, where the cell of
    // level 128 is empty.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(inverse.GetPixel(x, y), full.GetPixel(x, y) ^ 1);
    // Starting at -1 lets level 0 pass with no ink.
    int32_t previous = -1;
    for (int32_t p = 0; p < 128; ++p) {
        const int32_t ink = Ink(*screen.GetLevelCell(p));
        EXPECT_GE(ink, previous) << "level " << p;
        previous = ink;
    }
    // The discs grow about the centre of the cell.
    const CImage1& half = *screen.GetLevelCell(64);
    EXPECT_EQ(half.GetPixel(8, 8), 1);
    EXPECT_EQ(half.GetPixel(0, 0), 0);
}

TEST(CHalftoneDataTest, UnusableScreensAreRefused)
{
    CHalftoneData screen;
    ASSERT_TRUE(screen.SetScreen(60, 600));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lines;
        int32_t dpi;
    };
    // Zero, negative and non-finite line counts are refused, and so are finite ones that ask for a
    // huge cell: 1 line at 600 dpi is 600 pixels per line, and 0.5 lines at 1 << 30 dpi is 2^31,
    // one more than an int32_t holds.
    for (Case c : { Case { 0, 600 }, Case { -60, 600 }, Case { nan, 600 }, Case { inf, 600 }, Case { -inf, 600 },
             Case { 1, 600 }, Case { 1e-300, 600 }, Case { 0.5, 1 << 30 } }) {
        EXPECT_FALSE(screen.SetScreen(c.lines, c.dpi)) << c.lines << " lines at " << c.dpi;
        EXPECT_EQ(screen.GetCellWidth(), 7) << "the screen in use stays";
    }
    int32_t side = -1;
    // 724 dpi over 2 lines is 362 pixels per line, which still fits and lands exactly on the
    // largest side.
    EXPECT_TRUE(CHalftoneData::CellSideFor(2, 724, side));
    EXPECT_EQ(side, CHalftoneData::kMaxCellSide);
    // Build clamps an oversized side, where SetScreen refuses the request and keeps the old
    // screen.
    screen.Build(100000);
    EXPECT_EQ(screen.GetCellWidth(), CHalftoneData::kMaxCellSide);
}

TEST(CHalftoneDataTest, UnbuiltScreenIsAThreshold)
{
    CHalftoneData screen;
    EXPECT_FALSE(screen.IsBuilt());
    EXPECT_EQ(screen.TestPixel(3, 4, 0), 0);
    // With no cells the level alone decides: 100 gives no ink and 200 gives ink at the same
    // position.
    EXPECT_EQ(screen.TestPixel(3, 4, 100), 0);
    EXPECT_EQ(screen.TestPixel(3, 4, 200), 1);
    EXPECT_EQ(screen.TestPixel(3, 4, 255), 1);
    screen.Build(4);
    // Release must bring back the unbuilt state, so level 100 reads as 0 again and there is no
    // cell to hand out.
    screen.Release();
    EXPECT_FALSE(screen.IsBuilt());
    EXPECT_EQ(screen.GetLevelCell(0), nullptr);
    EXPECT_EQ(screen.TestPixel(3, 4, 100), 0);
}

// Cells the heap refuses leave no screen rather than one of zero-width cells,
// which every TestPixel would divide by.
TEST(CHalftoneDataTest, CellsThatCannotBeMadeLeaveTheScreenUnbuilt)
{
    CHalftoneData screen;
    {
        // The limit lives only in this inner block, so the last SetScreen runs without it and
        // shows that a failed build does not spoil the object.
        const AllocationLimit limit(1);
        EXPECT_FALSE(screen.SetScreen(60, 600));
    }
    EXPECT_FALSE(screen.IsBuilt());
    EXPECT_GT(screen.GetCellWidth(), 0);
    EXPECT_GT(screen.GetCellHeight(), 0);
    EXPECT_EQ(screen.TestPixel(3, 4, 100), 0);
    EXPECT_EQ(screen.TestPixel(3, 4, 200), 1);
    EXPECT_TRUE(screen.SetScreen(60, 600));
    EXPECT_EQ(screen.GetCellWidth(), 7);
}

class StampRoundDabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a clear 16 x 16 page, so ink found afterwards comes from its own stamps.
        image.Resize(16, 16);
        image.Fill(0);
        param.value = 1;
    }
    CImage1 image;
    TDabParam1 param;
};

TEST_F(StampRoundDabTest, RefusesBadRadiiAndMisses)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(StampRoundDab(image, 8, 8, 0, param));
    EXPECT_FALSE(StampRoundDab(image, 8, 8, -1, param));
    EXPECT_FALSE(StampRoundDab(image, 8, 8, 500.5, param));
    EXPECT_FALSE(StampRoundDab(image, 8, 8, nan, param));
    EXPECT_FALSE(StampRoundDab(image, nan, 8, 3, param));
    EXPECT_FALSE(StampRoundDab(image, 8, 1e300, 3, param));
    // Radius 3 about x = -20 reaches only to -17, and about x = 40 it starts at 37, so neither
    // disc meets the 16 pixel page.
    EXPECT_FALSE(StampRoundDab(image, -20, 8, 3, param));
    EXPECT_FALSE(StampRoundDab(image, 40, 8, 3, param));
    EXPECT_TRUE(image.IsClear());
}

TEST_F(StampRoundDabTest, DiscCoversAboutItsArea)
{
    for (double r : { 1.5, 2.5, 5.0, 7.0 }) {
        image.Fill(0);
        ASSERT_TRUE(StampRoundDab(image, 8, 8, r, param));
        const double area = 3.141592653589793 * r * r;
        // The allowed error grows with the radius because only rim pixels are in doubt: radius 5
        // has an area of about 78.5 and may be off by 11.
        EXPECT_NEAR(Ink(image), area, 2 * r + 1) << "radius " << r;
        EXPECT_EQ(image.GetPixel(7, 7), 1);
        EXPECT_EQ(image.GetPixel(0, 0), 0);
    }
    // Value 0 clears the same disc.
    param.value = 0;
    // The last pass of the loop left the disc of radius 7.0 on the page, so the same centre and
    // radius must take away all of its ink.
    ASSERT_TRUE(StampRoundDab(image, 8, 8, 7.0, param));
    EXPECT_TRUE(image.IsClear());
}

TEST_F(StampRoundDabTest, ClipsAtTheEdgeAndSurvivesOddSampling)
{
    ASSERT_TRUE(StampRoundDab(image, 0, 0, 6, param));
    EXPECT_EQ(image.GetPixel(0, 0), 1);
    EXPECT_EQ(image.GetPixel(15, 15), 0);
    // Zero, negative and very large sample counts must still stamp a disc, not fail or leave the
    // page untouched.
    for (int32_t samples : { 0, -3, 1, 1000 }) {
        param.supersample = samples;
        EXPECT_TRUE(StampRoundDab(image, 8, 8, 2, param)) << samples;
        EXPECT_EQ(image.GetPixel(7, 7), 1);
    }
}

} // namespace
} // namespace kiln

namespace kiln {
namespace {

// The halftone preview of an 8-bit layer, tile by tile.
TEST(CHalftoneDataScreenRect, ScreensPresentTilesAndDropsPreviewTilesWithoutSource)
{
    CHalftoneData screen;
    ASSERT_TRUE(screen.SetScreen(60, 600));
    CImageTile8 grey;
    // 300 x 200 pixels make three columns and two rows of 128-pixel tiles; the last column holds
    // 44 pixels and the last row 72.
    grey.Resize(300, 200);
    CImageTile1 preview;
    preview.Resize(300, 200);
    grey.GetTile(0, 0)->Fill(255); // full ink
    grey.GetTile(1, 0)->Fill(0); // present but white
    grey.GetTile(2, 1)->Fill(128); // a mid grey at the ragged corner
    preview.SetPixel(5, 150, 1); // tile (0, 1): its 8-bit tile is absent
    preview.SetPixel(130, 5, 1); // tile (1, 0): stale bit

    screen.ScreenRect(preview, grey, 0, 0, 300, 200);
    EXPECT_EQ(preview.FindTile(0, 1), nullptr);
    EXPECT_EQ(preview.GetPixel(0, 0), 1);
    EXPECT_EQ(preview.GetPixel(127, 127), 1);
    // A white source tile that exists keeps its preview tile and only clears the bits, while an
    // absent source tile removes the preview tile.
    EXPECT_NE(preview.FindTile(1, 0), nullptr);
    EXPECT_EQ(preview.GetPixel(130, 5), 0);
    // The mid grey matches the screen pixel for pixel inside the layer, and
    // nothing is set past its edge.
    for (int32_t y = 128; y < 200; ++y)
        for (int32_t x = 256; x < 300; ++x)
            ASSERT_EQ(preview.GetPixel(x, y), screen.TestPixel(x, y, 128)) << x << "," << y;
    // These two tile pixels stand for x = 383 and y = 255, both beyond the layer's edge.
    EXPECT_EQ(preview.FindTile(2, 1)->GetPixel(127, 0) | preview.FindTile(2, 1)->GetPixel(0, 127), 0);

    // A rectangle touching one tile leaves the others alone, and an all-white
    // source allocates no new preview tile.
    CImageTile1 fresh;
    fresh.Resize(300, 200);
    screen.ScreenRect(fresh, grey, 130, 10, 1, 1);
    EXPECT_EQ(fresh.CountTiles(), 0);
    // The rectangle ends before (10, 10), so after clipping it touches only tile (0, 0), whose
    // full ink needs a new preview tile.
    screen.ScreenRect(fresh, grey, -50, -50, 60, 60);
    EXPECT_EQ(fresh.CountTiles(), 1);
    screen.ScreenRect(fresh, grey, 300, 0, 10, 10);
    EXPECT_EQ(fresh.CountTiles(), 1);
}

} // namespace
} // namespace kiln
