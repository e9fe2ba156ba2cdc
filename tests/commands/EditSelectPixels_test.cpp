/*
 * Checks how EditSelectPixels turns a layer's pixels into the page's selection mask, either
 * replacing the old selection or merging with it. A test paints the layer directly, may lay down
 * an earlier selection with SelectRect, runs Convert, then reads back the mask and in places the
 * state code or the undo history. Layers of 32, 8 and 1 bits are converted, and a vector layer
 * stands for the refused kind.
 */
#include "commands/EditSelectPixels.h"

#include <gtest/gtest.h>

#include "commands/SelectCommandPage.h"
#include "engine/CAnts.h"
#include "engine/CMangaSystem.h"
#include "image/CImage1.h"
#include "image/CImage8.h"

namespace kiln {
namespace {

struct PixelsPage : SelectCommandPage {
    explicit PixelsPage(TLayerKind kind)
        : SelectCommandPage(300, 200, kind)
    {
    }
    // Index 0 is the layer the page starts with; other values serve the refusal cases.
    void Convert(bool add, int32_t index = 0) { EditSelectPixels(context, index, add, nullptr); }
};

TEST(EditSelectPixels, SoftStrokeGivesItsAlpha)
{
    PixelsPage page(TLayerKind::Bits32);
    CImageTile32& p = page.Layer().pixels32;
    p.SetPixel(140, 70, 0xff102030u);
    p.SetPixel(141, 70, 0x80102030u);
    p.SetPixel(142, 70, 0x28102030u);
    page.SelectRect(NRECT(3, 4, 10, 10));
    page.Convert(false);
    EXPECT_EQ(page.Mask().GetPixel(140, 70), 255);
    // The three pixels share one colour, so the differing mask values 255, 128 and 40 can come
    // from alpha alone.
    EXPECT_EQ(page.Mask().GetPixel(141, 70), 0x80);
    EXPECT_EQ(page.Mask().GetPixel(142, 70), 0x28);
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(140, 70, 3, 1));
    EXPECT_EQ(page.Selection().state, 2);
    EXPECT_FALSE(page.Selection().ants.edges.empty());
    ASSERT_NE(page.Last(), nullptr);
    EXPECT_EQ(page.Last()->caption, "Select Pixels");
    EXPECT_EQ(page.Last()->rect, NRECT(0, 0, 300, 200));
    page.Undo();
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(3, 4, 10, 10));
}

TEST(EditSelectPixels, AddingKeepsTheLarger)
{
    PixelsPage page(TLayerKind::Bits8);
    PaintCoverage(page.Layer().pixels8, NRECT(0, 0, 40, 30), 100);
    page.SelectRect(NRECT(10, 5, 50, 10), 200, 2);
    page.Convert(true);
    // Both cover this pixel, the layer with 100 and the selection with 200: the larger wins, where
    // a sum would have saturated at 255.
    EXPECT_EQ(page.Mask().GetPixel(20, 8), 200);
    EXPECT_EQ(page.Mask().GetPixel(2, 20), 100);
    EXPECT_EQ(page.Mask().GetPixel(50, 8), 200) << "outside the layer's pixels";
}

TEST(EditSelectPixels, OneBitGivesOnlyFullValues)
{
    PixelsPage page(TLayerKind::Bits1);
    for (int32_t x = 3; x < 290; x += 3)
        page.Layer().pixels1.SetPixel(x, 7, 1);
    page.SelectRect(NRECT(0, 7, 300, 1), 50, 2);
    page.Convert(true);
    EXPECT_EQ(page.Mask().GetPixel(3, 7), 255);
    EXPECT_EQ(page.Mask().GetPixel(4, 7), 50) << "adding never lowers";
    page.Convert(false);
    // The set pixels run from x 3 to 288 in steps of 3, which makes 96; replacing also wipes the
    // 50s that adding had kept.
    EXPECT_EQ(CountValue(page.Mask(), 255), 96);
    EXPECT_EQ(CountValue(page.Mask(), 0), 300 * 200 - 96);
}

TEST(EditSelectPixels, EmptyHiddenLockedAndRefusedLayers)
{
    PixelsPage page(TLayerKind::Bits8);
    page.SelectRect(NRECT(3, 4, 10, 10));
    page.Layer().prop.visible = false;
    page.Layer().prop.locked = true;
    page.Convert(false);
    EXPECT_FALSE(page.Mask().HasAnyTile());
    ASSERT_NE(page.Last(), nullptr) << "an empty layer still records";

    page.Layer().pixels8.SetPixel(5, 6, 9);
    page.Convert(false);
    EXPECT_EQ(page.Mask().GetPixel(5, 6), 9) << "hidden and locked layers convert";

    const int32_t steps = page.undo.GetCount();
    // There is no layer 1 yet, so both indexes are out of range and the call must leave mask and
    // history alone.
    page.Convert(false, 1);
    page.Convert(false, -1);
    page.system.busy = true;
    page.Convert(false);
    // Cleared again so that the vector layer is refused for its kind and not for the busy flag.
    page.system.busy = false;
    page.doc.InsertLayer(1, TLayerKind::Vector);
    page.Convert(false, 1);
    EXPECT_EQ(page.undo.GetCount(), steps);
    EXPECT_EQ(page.Mask().GetPixel(5, 6), 9);
}

// Offsets on the tile grid and off it: the selection lands where the layer
// shows on the page.
TEST(EditSelectPixels, LayerOffsetsLandWhereTheLayerShows)
{
    for (const int32_t ofsx : { -128, -64 }) {
        PixelsPage page(TLayerKind::Bits8);
        CMangaLayer& layer = page.Layer();
        layer.pixels8.Resize(300 - ofsx, 200);
        layer.prop.ofsx = ofsx;
        // Page x is layer x plus the offset: with -128, layer x 138 shows at page x 10, and x 127
        // would fall on page x -1.
        layer.pixels8.SetPixel(-ofsx + 10, 5, 77);
        layer.pixels8.SetPixel(-ofsx - 1, 6, 66); // off the page's left edge
        page.Convert(false);
        EXPECT_EQ(page.Mask().GetPixel(10, 5), 77) << ofsx;
        EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(10, 5, 1, 1)) << ofsx;
    }
}

} // namespace
} // namespace kiln
