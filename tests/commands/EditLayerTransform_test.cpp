/*
 * Commits an open transform preview on a small page and checks what lands in the layer, the change
 * report and the undo list. Apart from one call with no preview open, the tests keep one order:
 * paint ink, set any selection, call BeginTransformPreview, which lifts the ink out of the layer,
 * write the transform into Preview(), then call EditLayerTransform. A changed preview is put down
 * and closed, an unchanged one is put back where it was, and a refused one stays lifted and open.
 * Because the lift already alters the layer, pixels kept for comparison are read before the
 * preview begins.
 */
#include "commands/EditLayerTransform.h"
#include "support/ChangeText.h"

#include "CommandPage.h"
#include "engine/TUndoData.h"
#include "view/TViewPreviewState.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>

namespace kiln {
namespace {

// Two pixels of each depth, distinct where the depth allows.
constexpr uint32_t kFirst[] = { 0xff2040a0u, 200, 1 };
constexpr uint32_t kSecond[] = { 0x80c01060u, 90, 1 };

// Picks the column of kFirst and kSecond. Whatever is neither 32-bit nor 8-bit reads the 1-bit
// entry, so another kind would need an entry of its own.
int DepthIndex(TLayerKind kind)
{
    return kind == TLayerKind::Bits32 ? 0 : kind == TLayerKind::Bits8 ? 1 : 2;
}

TEST(EditLayerTransform, OffsetMovesByWholePixelsWithEitherSamplerAndUndoRestores)
{
    struct Case {
        TLayerKind kind;
        bool filter;
        int32_t ofsx, ofsy;
    };
    const Case cases[] = {
        { TLayerKind::Bits32, false, 3, 2 },
        { TLayerKind::Bits32, true, 0, 0 },
        { TLayerKind::Bits8, false, 0, 0 },
        { TLayerKind::Bits8, true, 3, 2 },
        { TLayerKind::Bits1, false, 0, 0 },
        // The filter box never reaches 1-bit layers: still whole bits.
        { TLayerKind::Bits1, true, 3, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << DepthIndex(c.kind) << " filter " << c.filter << " ofs " << c.ofsx);
        CommandPage page(30, 20, c.kind);
        CMangaLayer& layer = page.Layer();
        // LayerPixel counts from the layer's own corner, so the places expected below are the same
        // with the origin at (3, 2) as at (0, 0).
        layer.prop.ofsx = c.ofsx;
        layer.prop.ofsy = c.ofsy;
        const int d = DepthIndex(c.kind);
        PutLayerPixel(layer, 5, 4, kFirst[d]);
        PutLayerPixel(layer, 6, 7, kSecond[d]);
        const std::vector<uint32_t> before = LayerPixels(layer);

        page.view.BeginTransformPreview();
        // The move (3.6, -0.4) rounds to (4, 0): ink at (5, 4) lands at (9, 4) and ink at (6, 7)
        // at (10, 7). Cutting the fraction off would give 3 columns instead.
        page.view.Preview().transformX = 3.6;
        page.view.Preview().transformY = -0.4;
        EXPECT_EQ(ChangeText(EditLayerTransform(page.context, c.filter)), "pixels 0 whole objects 0 redraw");
        EXPECT_FALSE(page.view.Preview().transformPreview);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 30; ++x) {
                // Clear everywhere else, which catches both ink left at its source and a filter
                // that smears into the neighbours.
                uint32_t expected = 0;
                if (x == 9 && y == 4)
                    expected = kFirst[d];
                else if (x == 10 && y == 7)
                    expected = kSecond[d];
                ASSERT_EQ(LayerPixel(layer, x, y), expected) << x << ", " << y;
            }
        ASSERT_EQ(page.undo.GetCount(), 1);
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Layer Transform");
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, page.doc, page.undo, display);
        EXPECT_EQ(LayerPixels(page.Layer()), before);
    }
}

// The same fraction of a move lands the same whole pixels whether the
// centre stays inside the layer or ends up left of or above it: moving
// 20 and 12 pixels further moves the result by exactly that.
TEST(EditLayerTransform, ACentreLeftOfOrAboveTheLayerMovesByTheSamePixels)
{
    // Where the pixel of value 200 lands after a move of (dx, dy).
    const auto landing = [](double dx, double dy) {
        CommandPage page(30, 20, TLayerKind::Bits8);
        CMangaLayer& layer = page.Layer();
        PutLayerPixel(layer, 2, 2, 90);
        // The ink spans 2..28 by 2..18, so its middle lies near (15, 10). A move of 20 left and 12
        // up takes that middle outside the layer, yet this corner pixel stays inside, near (8, 6),
        // and can still be found.
        PutLayerPixel(layer, 28, 18, 200);
        page.view.BeginTransformPreview();
        page.view.Preview().transformX = dx;
        page.view.Preview().transformY = dy;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a lambda that returns a pair.
        EXPECT_EQ(ChangeText(EditLayerTransform(page.context, false)), "pixels 0 whole objects 0 redraw");
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 30; ++x)
                if (LayerPixel(layer, x, y) == 200u)
                    return std::pair(x, y);
        return std::pair(-1, -1);
    };
    // Rounding towards zero would fail here: a middle at 14.6 goes to 14 and one at -5.4 to -5,
    // which is 19 apart for a move of 20. Rounding down gives 14 and -6.
    const std::pair<double, double> fractions[] = { { -0.4, -0.3 }, { -0.7, 0.2 }, { 0.3, -0.6 } };
    for (const auto& [fx, fy] : fractions) {
        SCOPED_TRACE(testing::Message() << fx << ", " << fy);
        const auto [x, y] = landing(fx, fy);
        ASSERT_NE(x, -1);
        EXPECT_EQ(landing(fx - 20, fy - 12), std::pair(x - 20, y - 12));
        EXPECT_EQ(landing(fx - 20, fy), std::pair(x - 20, y));
        EXPECT_EQ(landing(fx, fy - 12), std::pair(x, y - 12));
    }
}

TEST(EditLayerTransform, SelectionClearsTheSourceThroughItsMask)
{
    CommandPage page(40, 24, TLayerKind::Bits32);
    CMangaLayer& layer = page.Layer();
    for (int32_t y = 2; y < 10; ++y)
        for (int32_t x = 2; x < 14; ++x)
            layer.pixels32.SetPixel(x, y, 0xff336699u);
    CImageTile8& mask = page.SelectionMask();
    // Selects columns 4..6 of rows 3..4 in full, with one half-covered pixel just right of them.
    // The mask is painted before the preview begins, since the lift goes by it.
    PaintCoverage(mask, NRECT(4, 3, 3, 2), 255);
    mask.SetPixel(7, 3, 128);

    page.view.BeginTransformPreview();
    // Twelve rows down puts rows 3..4 at 15..16, clear of the ink, which ends at row 9, so what
    // lands there has nothing beneath it.
    page.view.Preview().transformY = 12;
    ASSERT_EQ(ChangeText(EditLayerTransform(page.context, false)), "pixels 0 whole objects 0 redraw");
    // Fully selected pixels are gone (alpha 0), the soft one partly, the
    // rest stays.
    EXPECT_EQ(layer.pixels32.GetPixel(4, 3) >> 24, 0u);
    EXPECT_EQ(layer.pixels32.GetPixel(6, 4) >> 24, 0u);
    // Only the alpha is looked at, and only as strictly between the ends, so the exact rounding of
    // the split at coverage 128 is left open.
    const uint32_t soft = layer.pixels32.GetPixel(7, 3) >> 24;
    EXPECT_GT(soft, 0u);
    EXPECT_LT(soft, 255u);
    EXPECT_EQ(layer.pixels32.GetPixel(3, 3), 0xff336699u);
    EXPECT_EQ(layer.pixels32.GetPixel(8, 3), 0xff336699u);
    EXPECT_EQ(layer.pixels32.GetPixel(5, 5), 0xff336699u);
    // The selected pixels landed 12 rows down, the soft one partly opaque.
    EXPECT_EQ(layer.pixels32.GetPixel(4, 15), 0xff336699u);
    EXPECT_EQ(layer.pixels32.GetPixel(6, 16), 0xff336699u);
    const uint32_t landed = layer.pixels32.GetPixel(7, 15) >> 24;
    EXPECT_GT(landed, 0u);
    EXPECT_LT(landed, 255u);
    EXPECT_EQ(layer.pixels32.GetPixel(3, 15) >> 24, 0u);
    EXPECT_EQ(layer.pixels32.GetPixel(4, 17) >> 24, 0u);
}

TEST(EditLayerTransform, UnchangedPreviewPutsThePixelsBackAndRecordsNothing)
{
    CommandPage page(30, 20, TLayerKind::Bits8);
    CMangaLayer& layer = page.Layer();
    PutLayerPixel(layer, 11, 6, 77);
    const std::vector<uint32_t> before = LayerPixels(layer);
    page.view.BeginTransformPreview();
    // Without this check the comparison below would also pass if the preview had never touched the
    // layer.
    ASSERT_EQ(LayerPixel(layer, 11, 6), 0u) << "the lift leaves a hole";
    EXPECT_TRUE(EditLayerTransform(page.context, true).Empty());
    EXPECT_EQ(LayerPixels(layer), before);
    EXPECT_FALSE(page.view.Preview().transformPreview);
    EXPECT_EQ(page.undo.GetCount(), 0);
}

TEST(EditLayerTransform, HiddenOrLockedLayerKeepsThePreview)
{
    for (bool hidden : { true, false }) {
        CommandPage page(30, 20, TLayerKind::Bits32);
        CMangaLayer& layer = page.Layer();
        PutLayerPixel(layer, 11, 6, 0xff102030u);
        page.view.BeginTransformPreview();
        // A quarter turn makes the preview a real change, so the empty result below comes from the
        // refusal and not from having nothing to do.
        page.view.Preview().transformAngle = std::numbers::pi / 2;
        (hidden ? layer.prop.visible : layer.prop.locked) = !hidden;
        EXPECT_TRUE(EditLayerTransform(page.context, false).Empty());
        EXPECT_TRUE(page.view.Preview().transformPreview);
        EXPECT_EQ(LayerPixel(layer, 11, 6), 0u) << "still lifted";
        EXPECT_EQ(page.undo.GetCount(), 0);
    }
    // No preview open: nothing to commit.
    CommandPage page(30, 20, TLayerKind::Bits32);
    EXPECT_TRUE(EditLayerTransform(page.context, false).Empty());
}

} // namespace
} // namespace kiln
