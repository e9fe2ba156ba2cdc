/*
 * Checks the path from a colour range to a selection, and what can then be done with that
 * selection. EditMarkColorRange compares the page's pixels with the clicked one and marks matches
 * in doc.rangeMask, outside the undo history; EditSelectRange then moves that mark into the
 * selection as an undoable step. EditSelectMove shifts a selection and EditCropToSelection cuts
 * the canvas down to it. The selection's state code has to stay in step with the mask: 0 for none,
 * 1 for a rectangle, 2 for another shape, 3 for the whole canvas.
 */
#include "commands/EditSelectRange.h"
#include "support/ChangeText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "commands/EditSelectMove.h"
#include "commands/SelectCommandPage.h"
#include "engine/CAnts.h"
#include "image/CImage8.h"
#include "util/PixelTypes.h"

namespace kiln {
namespace {

constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;

// White page with a red square (20..39, 30..49), a red disc of radius 15
// about (200, 120) and a blue bar (100..149, 170..179); the right strip
// from x 280 is transparent.
struct RangePage : SelectCommandPage {
    // Counted while painting, since the disc's pixel count has no simple formula; square and disc
    // do not overlap the blue bar.
    int64_t redCount = 0;
    RangePage()
        : SelectCommandPage(300, 200, TLayerKind::Bits32)
    {
        CImageTile32& p = Layer().pixels32;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 280; ++x) {
                const bool square = x >= 20 && x < 40 && y >= 30 && y < 50;
                const bool disc = (x - 200) * (x - 200) + (y - 120) * (y - 120) <= 15 * 15;
                const bool bar = x >= 100 && x < 150 && y >= 170 && y < 180;
                p.SetPixel(x, y, square || disc ? kRed : bar ? kBlue : kWhite);
                redCount += square || disc;
            }
        control.rangeThreshold = 8;
    }
    // Shift and Control are not passed in: the command picks them up from the key state that a
    // test sets with SetKeyDown.
    void Click(int32_t x, int32_t y) { EditMarkColorRange(context, x, y, nullptr); }
    uint8_t Range(int32_t x, int32_t y) const { return doc.rangeMask.GetPixel(x, y); }
};

TEST(EditMarkColorRange, ClicksMarkAddRemoveAndForget)
{
    RangePage page;
    page.Click(25, 35);
    EXPECT_EQ(page.Range(200, 120), 255) << "the disc is not connected to the square";
    EXPECT_EQ(CountValue(page.doc.rangeMask, 255), page.redCount) << "no white pixel";

    SetKeyDown(VK_SHIFT, true);
    page.Click(120, 175);
    // Released straight after the click, or the next one would still count as adding.
    SetKeyDown(VK_SHIFT, false);
    // The bar is 50 x 10, so adding it brings 500 pixels on top of the red ones.
    EXPECT_EQ(CountValue(page.doc.rangeMask, 255), page.redCount + 500);

    SetKeyDown(VK_CONTROL, true);
    // A click in the disc takes the square out as well, because removing also works by colour over
    // the whole page.
    page.Click(199, 121);
    SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(CountValue(page.doc.rangeMask, 255), 500) << "only the blue is left";
    EXPECT_EQ(page.Range(120, 175), 255);

    page.Click(25, 35);
    EXPECT_EQ(page.Range(120, 175), 0) << "a plain click forgets";
    EXPECT_EQ(page.Last(), nullptr) << "the range is no part of the undo history";
}

TEST(EditMarkColorRange, ThresholdEndsAndTheSampleOffTheCanvas)
{
    RangePage page;
    page.control.rangeThreshold = 255;
    page.Click(290, 10); // transparent: all 32 bits 0
    // A pixel is in range when its difference is below the threshold, so a difference capped to
    // 255 stays out even at threshold 255.
    EXPECT_EQ(page.Range(5, 5), 0) << "opaque white is 340 away, capped to 255";
    EXPECT_EQ(page.Range(25, 35), 255);
    EXPECT_EQ(page.Range(120, 175), 255);
    EXPECT_EQ(page.Range(295, 199), 255);

    // With threshold 1 a difference of 0 is needed, which leaves the exact white: the painted 280
    // columns less the red and the 500 blue pixels.
    page.control.rangeThreshold = 1;
    page.Click(5, 5);
    EXPECT_EQ(CountValue(page.doc.rangeMask, 255), 280 * 200 - page.redCount - 500);

    // x 300 is the first column past the right edge. The click still drops the white range marked
    // before it.
    page.Click(300, 5);
    page.Click(5, -1);
    EXPECT_EQ(CountValue(page.doc.rangeMask, 0), 300 * 200) << "nothing to compare with off the canvas";
}

// Every pixel is in range exactly when its PixelDifference from the sample
// lies below the threshold, near each threshold's edge included.
TEST(EditMarkColorRange, InRangeIsPixelDifferenceBelowTheThreshold)
{
    SelectCommandPage page(256, 12, TLayerKind::Bits32);
    const uint32_t sample = 0xff402a17u;
    CImageTile32& p = page.Layer().pixels32;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            // Channel steps growing along the row, split unevenly over the
            // four channels, up and down by row.
            const int32_t d = x * (y + 1) / 4, sign = y % 2 ? -1 : 1;
            // Moves one channel of the sample by part sevenths of d and clamps it. With d 70 on an
            // even row, blue rises by 10, green by 20 and red by 30. Alpha starts at 255, so below
            // row 8 it changes on the odd rows, where the sign is negative; on row 10 the clamp
            // holds it at 255.
            const auto channel = [&](int shift, int part) {
                const int32_t v = static_cast<int32_t>((sample >> shift) & 255) + sign * d * part / 7;
                return static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
            };
            p.SetPixel(x, y, channel(0, 1) | channel(8, 2) | channel(16, 3) | (y > 8 ? channel(24, 1) : 0xff000000u));
        }
    page.doc.SnapshotActiveLayer();
    for (const int32_t threshold : { 1, 2, 3, 8, 100, 254, 255 }) {
        page.control.rangeThreshold = threshold;
        EditMarkColorRange(page.context, 0, 0, nullptr);
        int64_t marked = 0;
        for (int32_t y = 0; y < 12; ++y) {
            const uint32_t* row = page.doc.GetCompositeRow(y, false);
            const uint32_t seed = page.doc.GetCompositeRow(0, false)[0];
            for (int32_t x = 0; x < 256; ++x) {
                const bool near = PixelDifference(&seed, &row[x]) < threshold;
                // Checked pixel by pixel and not by count, so that one wrongly marked and one
                // wrongly missed pixel cannot cancel out.
                ASSERT_EQ(page.doc.rangeMask.GetPixel(x, y), near ? 255 : 0) << threshold << " " << x << ", " << y;
                marked += near;
            }
        }
        page.doc.ClearOverlay();
        // The sample has difference 0 from itself, so even threshold 1 must mark something.
        EXPECT_GT(marked, 0);
    }
}

TEST(EditSelectRange, TheRangeBecomesTheSelection)
{
    RangePage page;
    page.SelectRect(NRECT(3, 4, 50, 60));
    page.Click(25, 35);
    EditSelectRange(page.context);
    CMangaSelect& s = page.Selection();
    EXPECT_EQ(CountValue(s.mask, 255), page.redCount);
    EXPECT_EQ(s.state, 2);
    EXPECT_FALSE(s.ants.edges.empty());
    // The range is used up by the command: its tiles are gone once it has become the selection.
    EXPECT_FALSE(page.doc.rangeMask.HasAnyTile());
    ASSERT_NE(page.Last(), nullptr);
    EXPECT_EQ(page.Last()->caption, "Select (Range)");
    page.Undo();
    // The rectangle had code 1 before, but the undo step restores its mask with code 2.
    EXPECT_EQ(s.state, 2);
    EXPECT_EQ(s.mask.GetUsedRect(), NRECT(3, 4, 50, 60));
}

TEST(EditSelectMove, ClippedAtTheEdgesWithTheShapeCode)
{
    SelectCommandPage page(300, 200, TLayerKind::Bits8);
    page.SelectRect(NRECT(0, 0, 20, 20));
    EditSelectMove(page.context, -5, 0);
    // Columns -5 to -1 are cut off, leaving 15 of 20; the move back below shows that they are lost
    // and not kept off the page.
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(0, 0, 15, 20));
    EXPECT_EQ(page.Selection().state, 1);
    EXPECT_EQ(page.Last()->caption, "Select (Move)");
    EditSelectMove(page.context, 5, 0);
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(5, 0, 15, 20));
    EditSelectMove(page.context, 7, 3);
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(12, 3, 15, 20));
    page.Undo();
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(5, 0, 15, 20));

    page.Mask().Fill(255);
    // Filling the mask directly does not go through a command, so the test sets the matching code
    // itself.
    page.Selection().state = 3;
    EditSelectMove(page.context, 0, 4);
    EXPECT_EQ(page.Selection().state, 2) << "no longer the whole canvas";
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(0, 4, 300, 196));

    // An offset far beyond the page must leave an empty mask with code 0 and no ants, not wrap
    // round to some other place.
    EditSelectMove(page.context, 2000000000, -7);
    EXPECT_FALSE(page.Mask().HasAnyTile());
    EXPECT_EQ(page.Selection().state, 0);
    EXPECT_TRUE(page.Selection().ants.edges.empty());
}

TEST(EditCropToSelection, RectangleGoesOtherShapesStay)
{
    SelectCommandPage rect(300, 200, TLayerKind::Bits8);
    rect.Layer().pixels8.SetPixel(12, 13, 90);
    rect.SelectRect(NRECT(10, 10, 100, 50));
    EXPECT_EQ(ChangeText(EditCropToSelection(rect.context, nullptr)), "selection canvas");
    EXPECT_EQ(rect.doc.width, 100);
    EXPECT_EQ(rect.doc.height, 50);
    // Layer content moves with the crop's corner: (12, 13) less (10, 10) is (2, 3).
    EXPECT_EQ(rect.Layer().pixels8.GetPixel(2, 3), 90);
    // The rectangle would now cover the whole canvas, so the selection is dropped.
    EXPECT_FALSE(rect.Mask().HasAnyTile());
    EXPECT_EQ(rect.Selection().state, 0);

    SelectCommandPage disc(300, 200, TLayerKind::Bits8);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            if ((x - 150) * (x - 150) * 4 + (y - 80) * (y - 80) * 9 <= 3600)
                disc.Mask().SetPixel(x, y, 255);
    disc.Selection().state = 2;
    EditCropToSelection(disc.context, nullptr);
    // The ellipse reaches 30 pixels to either side of x 150 and 20 above and below y 80, so its
    // box is 61 x 41 with the centre counted.
    EXPECT_EQ(disc.doc.width, 61);
    EXPECT_EQ(disc.doc.height, 41);
    EXPECT_EQ(disc.Mask().GetUsedRect(), NRECT(0, 0, 61, 41)) << "the ellipse now touches every edge";
    EXPECT_EQ(disc.Selection().state, 2);
}

TEST(EditCropToSelection, TilesHoldingOnlyZeroChangeNothing)
{
    SelectCommandPage page(300, 200, TLayerKind::Bits8);
    // Asking for the tile is enough to create it, so the mask has a tile but no selected pixel.
    // The crop must therefore go by pixel values, not by HasAnyTile or the state code.
    page.Mask().GetTile(1, 0);
    page.Selection().state = 2;
    ASSERT_TRUE(page.Mask().HasAnyTile());
    EXPECT_TRUE(EditCropToSelection(page.context, nullptr).Empty());
    EXPECT_EQ(page.doc.width, 300);
    EXPECT_EQ(page.doc.height, 200);
}

} // namespace
} // namespace kiln
