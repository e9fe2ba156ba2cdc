/*
 * Runs the texture fill on small pages and checks four results together: the pixels written, the
 * undo step, the area reported as changed and the refusal cases. The tests paste a 4 x 4 pattern
 * with one inked column, so the expected value of a pixel follows from its layer column modulo 4.
 * Layers are given offsets in the first two tests because recorded rectangles are in layer
 * coordinates, while selections, dirty areas and reported changes are in canvas coordinates.
 */
#include "commands/EditFillTexture.h"
#include "support/ChangeText.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/SelectCommandPage.h"
#include "patterns/TPatternPasteInfo.h"

namespace kiln {
namespace {

// An 8-bit pattern of 4 x 4 whose column 0 is full ink: vertical lines
// every fourth destination column.
struct LinePattern {
    CImageTile8 tiles;
    LinePattern()
    {
        tiles.Resize(4, 4);
        for (int32_t y = 0; y < 4; ++y)
            tiles.SetPixel(0, y, 255);
    }
};

// Reads the layer row by row through LayerPixel, so one comparison serves all three pixel depths.
std::vector<uint32_t> Pixels(const CMangaLayer& layer)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < layer.GetHeight(); ++y)
        for (int32_t x = 0; x < layer.GetWidth(); ++x)
            out.push_back(LayerPixel(layer, x, y));
    return out;
}

TEST(EditFillTexture, WithoutASelectionTheWholeCanvasInLayerCoordinatesIsRecordedAndPasted)
{
    SelectCommandPage page(300, 200, TLayerKind::Bits8);
    CMangaLayer& layer = page.Layer();
    layer.pixels8.Resize(320, 210);
    layer.prop.ofsx = 7;
    layer.prop.ofsy = 3;
    LinePattern pattern;
    TPatternPasteInfo info;
    info.positionX = 1;
    EXPECT_EQ(
        ChangeText(EditFillTexture(page.context, nullptr, &pattern.tiles, nullptr, info)), "pixels 0 whole relayout");
    ASSERT_NE(page.Last(), nullptr);
    EXPECT_EQ(page.Last()->caption, "Fill (Texture)");
    // Canvas (0, 0) is layer (0 - 7, 0 - 3). The recorded rectangle is the canvas moved by that
    // offset and is not clipped to the layer's own pixels, which start at 0.
    EXPECT_EQ(page.Last()->rect, NRECT(-7, -3, 300, 200));
    // The fill writes the layer's offset into the caller's info, so the struct does not come back
    // as it was passed in.
    EXPECT_EQ(info.maskOffsetX, 7);
    EXPECT_EQ(info.maskOffsetY, 3);
    // Layer column x takes pattern column x + 1: lines at 3, 7, ...
    EXPECT_EQ(layer.pixels8.GetPixel(3, 10), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(4, 10), 0);
    EXPECT_EQ(layer.pixels8.GetPixel(291, 195), 255);
    // Beyond the canvas (layer 293 is canvas 300) nothing is pasted.
    EXPECT_EQ(layer.pixels8.GetPixel(295, 10), 0);
    // Column 3 is on a line, but layer row 198 is canvas row 201, past the height of 200.
    EXPECT_EQ(layer.pixels8.GetPixel(3, 198), 0);
    EXPECT_TRUE(page.doc.modified);
}

TEST(EditFillTexture, ASelectionLimitsThePasteAndItsWholeTilesAreRecorded)
{
    SelectCommandPage page(400, 300, TLayerKind::Bits8);
    CMangaLayer& layer = page.Layer();
    layer.pixels8.Resize(500, 400);
    layer.prop.ofsx = 100;
    layer.prop.ofsy = 50;
    // Layer (52, 50) is canvas (152, 100): in the selection's tile, below
    // the selection, on a line of the pattern.
    layer.pixels8.SetPixel(52, 50, 77);
    page.SelectRect(NRECT(10, 20, 200, 60));
    // Emptied after selecting, so that the check below sees just the area the fill itself marks.
    page.doc.dirtyRect.Clear();
    LinePattern pattern;
    TPatternPasteInfo info;
    EXPECT_EQ(ChangeText(EditFillTexture(page.context, nullptr, &pattern.tiles, nullptr, info)),
        "pixels 0 at 0,0 256x128 relayout");
    // The selection spans canvas x 10..209 and y 20..79, which touches two tile columns and one
    // tile row of 128 pixels: 256 x 128. Less the offset (100, 50) it starts at (-100, -50) in the
    // layer.
    EXPECT_EQ(page.Last()->rect, NRECT(-100, -50, 256, 128));
    EXPECT_EQ(page.doc.dirtyRect, NRECT(0, 0, 256, 128));
    // Canvas (112, 70) is layer (12, 20), on a line; (113, 70) between.
    EXPECT_EQ(layer.pixels8.GetPixel(12, 20), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(13, 20), 0);
    EXPECT_EQ(layer.pixels8.GetPixel(52, 50), 77) << "outside the mask, kept";
    EXPECT_EQ(layer.pixels8.GetPixel(52, 49), 0) << "outside the mask, kept";
}

TEST(EditFillTexture, EveryPatternDepthReachesEveryLayerDepthAndUndoRestoresTheArea)
{
    CImageTile32 colour;
    colour.Resize(4, 4);
    CImageTile1 bits;
    bits.Resize(4, 4);
    for (int32_t y = 0; y < 4; ++y) {
        colour.SetPixel(0, y, 0xff000000u);
        bits.SetPixel(0, y, 1);
    }
    LinePattern ink;
    // Nine combinations, each on a fresh page; exactly one of the three pattern pointers is set
    // per call.
    for (TLayerKind kind : { TLayerKind::Bits1, TLayerKind::Bits8, TLayerKind::Bits32 })
        for (int which = 0; which < 3; ++which) {
            SelectCommandPage page(200, 150, kind);
            // Gives undo something other than a blank area to restore. Column 2 lies between the
            // lines and row 9 is the last selected row.
            PutLayerPixel(page.Layer(), 2, 9, kind == TLayerKind::Bits32 ? 0x80402010u : 1u);
            // Columns 0..5 are selected. Column 4 is therefore on a line and filled, 5 is selected
            // but between lines, and 8 is on a line but outside the mask.
            page.SelectRect(NRECT(0, 0, 6, 10));
            const std::vector<uint32_t> before = Pixels(page.Layer());
            TPatternPasteInfo info;
            EditFillTexture(page.context, which == 0 ? &colour : nullptr, which == 1 ? &ink.tiles : nullptr,
                which == 2 ? &bits : nullptr, info);
            EXPECT_NE(LayerPixel(page.Layer(), 4, 5), 0u) << int(kind) << " " << which;
            EXPECT_EQ(LayerPixel(page.Layer(), 5, 5), 0u) << int(kind) << " " << which;
            EXPECT_EQ(LayerPixel(page.Layer(), 8, 5), 0u) << "outside the mask " << int(kind) << " " << which;
            page.Undo();
            EXPECT_EQ(Pixels(page.Layer()), before) << int(kind) << " " << which;
        }
}

TEST(EditFillTexture, HiddenLockedBusyAndVectorLayersAddNoStep)
{
    enum class Block { Hidden, Locked, Busy, Vector };
    for (Block block : { Block::Hidden, Block::Locked, Block::Busy, Block::Vector }) {
        SelectCommandPage page(200, 150, block == Block::Vector ? TLayerKind::Vector : TLayerKind::Bits8);
        if (block == Block::Hidden)
            page.Layer().prop.visible = false;
        if (block == Block::Locked)
            page.Layer().prop.locked = true;
        page.system.busy = block == Block::Busy;
        // Taken as a baseline after the page is set up, so the check does not depend on the stack
        // starting empty.
        const int steps = page.undo.GetCount();
        LinePattern pattern;
        TPatternPasteInfo info;
        EditFillTexture(page.context, nullptr, &pattern.tiles, nullptr, info);
        EXPECT_EQ(page.undo.GetCount(), steps) << int(block);
        EXPECT_EQ(ContentCount(page.Layer()), 0) << int(block);
    }
}

} // namespace
} // namespace kiln
