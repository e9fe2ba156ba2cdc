/*
 * Fills layers of 32, 8 or 1 bit per pixel through a coverage mask and checks the pixels, the
 * returned rectangle and the undo step against each other. A test builds a page, paints coverage
 * into a mask and sends it through Fill or a CEditFrame. The rectangle comes back as whole
 * 128-pixel tiles in layer coordinates, cut to the tiles that mask and selection share. Layer
 * content and selection have to be in place before the fill, as the expected values are worked out
 * from them.
 */
#include "commands/EditFillMask.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/CEditFrame.h"
#include "commands/CommandPage.h"
#include "engine/TUndoData.h"
#include "image/CHalftoneData.h"

namespace kiln {
namespace {

constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kRed = 0xffff0000;

// The fill of the layer's depth, as the frame picks it.
NRECT Fill(CommandPage& page, uint32_t colour, const CImageTile8& mask)
{
    // The 1-bit routine takes whatever is not 32-bit or 8-bit, so a page of another kind must not
    // be passed in.
    switch (page.Layer().kind) {
    case TLayerKind::Bits32:
        return EditFillMaskLayer32(colour, mask, page.doc, page.undo, "Fill (Rect)");
    case TLayerKind::Bits8:
        return EditFillMaskLayer8(colour, mask, page.doc, page.undo, "Fill (Rect)");
    default:
        return EditFillMaskLayer1(colour, mask, page.doc, page.undo, "Fill (Rect)");
    }
}

// What the colour and depth leave in a pixel of full coverage on an
// empty layer.
uint32_t FullCoverageOf(TLayerKind kind, uint32_t colour)
{
    // Black gives 0xff000000, ink 255 or bit 1. This holds only where neither mask nor selection
    // weakens the fill.
    switch (kind) {
    case TLayerKind::Bits32:
        return colour;
    case TLayerKind::Bits8:
        return InkValueOf(colour);
    default:
        return IsDarkColour(colour) ? 1 : 0;
    }
}

const TLayerKind kRasterKinds[] = { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 };

TEST(EditFillMask, ColourTurnsIntoTheValueOfEachDepth)
{
    // The seeding below reaches only 8-bit and 1-bit layers, so a 32-bit row has to start from 0.
    struct Case {
        TLayerKind kind;
        uint32_t colour;
        uint8_t coverage;
        uint32_t before;
        uint32_t after;
    };
    // Coverage scales the value: 102 is 0x66, the alpha in the second row, and red's ink 170 at
    // coverage 51 gives 170 x 51 / 255 = 34. A bit can't be scaled, so it has two thresholds:
    // luminance picks set or clear, coverage decides whether to write.
    const Case cases[] = {
        // Opaque black over transparency; full coverage stores the colour.
        { TLayerKind::Bits32, kBlack, 255, 0, 0xff000000 },
        // Partial coverage over transparency takes the colour at that alpha.
        { TLayerKind::Bits32, 0xff336699, 102, 0, 0x66336699 },
        // Red is ink 255 - 255 / 3; white erases where the coverage is full.
        { TLayerKind::Bits8, kRed, 255, 0, 170 },
        { TLayerKind::Bits8, kWhite, 255, 200, 0 },
        { TLayerKind::Bits8, kRed, 51, 0, 34 },
        // Luminance 127 is dark and sets; 128 is light and clears.
        { TLayerKind::Bits1, 0xff7f7f7f, 255, 0, 1 },
        { TLayerKind::Bits1, 0xff808080, 255, 1, 0 },
        // Below half coverage (a fill at opacity below 128) leaves bits alone.
        { TLayerKind::Bits1, kBlack, 127, 0, 0 },
        { TLayerKind::Bits1, kWhite, 127, 1, 1 },
    };
    for (const Case& c : cases) {
        CommandPage page(300, 200, c.kind);
        const std::string what = "kind " + std::to_string(int(c.kind)) + " colour " + std::to_string(c.colour);
        if (c.before != 0) {
            if (c.kind == TLayerKind::Bits8)
                page.Layer().pixels8.SetPixel(140, 70, static_cast<uint8_t>(c.before));
            else
                page.Layer().pixels1.SetPixel(140, 70, 1);
        }
        // The mask starts at x 130. Pixel (129, 70) is just left of it but in the same tile, so a
        // fill that painted the whole tile would show there.
        CoverageMask mask(page.doc, NRECT(130, 60, 40, 20), c.coverage);
        Fill(page, c.colour, mask.tiles);
        EXPECT_EQ(LayerPixel(page.Layer(), 140, 70), c.after) << what;
        EXPECT_EQ(LayerPixel(page.Layer(), 129, 70), 0u) << what;
    }
}

TEST(EditFillMask, ProtectedAlphaKeepsAnEmptyLayerTransparentAndFreesItsTiles)
{
    CommandPage page(300, 200, TLayerKind::Bits32);
    page.Layer().prop.protectAlpha = true;
    page.Layer().pixels32.SetPixel(20, 150, 0x80102030);
    // The mask touches four tiles, but only the one holding (20, 150) has alpha to keep. The other
    // three must not stay behind as stored tiles.
    CoverageMask mask(page.doc, NRECT(10, 20, 200, 150), 255);
    Fill(page, kBlack, mask.tiles);
    EXPECT_EQ(page.Layer().pixels32.GetPixel(10, 20), 0u);
    EXPECT_EQ(page.Layer().pixels32.GetOpaqueBounds(), NRECT(20, 150, 1, 1));
    // Black over the half-transparent pixel: alpha kept, colour painted.
    EXPECT_EQ(page.Layer().pixels32.GetPixel(20, 150), 0x80000000u);
    // Tiles the write left with alpha 0 everywhere are gone.
    EXPECT_EQ(page.Layer().pixels32.CountTiles(), 1);
}

TEST(EditFillMask, OffsetLayerIsWrittenAtItsOwnPixelsAndReturnsWholeTiles)
{
    for (TLayerKind kind : kRasterKinds) {
        CommandPage page(600, 700, kind);
        // A layer pixel is the page pixel less the offset: (300, 300) becomes (428, 556), in tile
        // column 3 and row 4, hence the tile at (384, 512).
        page.Layer().prop.ofsx = -128;
        page.Layer().prop.ofsy = -256;
        CoverageMask mask(page.doc, NRECT(300, 300, 40, 10), 255);
        const NRECT changed = Fill(page, kBlack, mask.tiles);
        EXPECT_EQ(changed, NRECT(384, 512, 128, 128)) << int(kind);
        EXPECT_EQ(LayerPixel(page.Layer(), 428, 556), FullCoverageOf(kind, kBlack)) << int(kind);
        EXPECT_EQ(LayerPixel(page.Layer(), 300, 300), 0u) << int(kind);
        const TUndoData* step = page.undo.PeekUndo();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->rect, changed) << int(kind);
        EXPECT_EQ(step->caption, "Fill (Rect)");
    }
}

TEST(EditFillMask, UndoRestoresExactlyTheRecordedRectangleAndRedoReappliesIt)
{
    for (TLayerKind kind : kRasterKinds) {
        CommandPage page(400, 300, kind);
        // Content inside the painted area, beside it in the same tile and in
        // a tile the fill never touches.
        for (const auto& [x, y] : { std::pair { 150, 90 }, { 135, 70 }, { 390, 290 } }) {
            if (kind == TLayerKind::Bits32)
                page.Layer().pixels32.SetPixel(x, y, 0x80a0b0c0);
            else if (kind == TLayerKind::Bits8)
                page.Layer().pixels8.SetPixel(x, y, 90);
            else
                page.Layer().pixels1.SetPixel(x, y, 1);
        }
        // The seeded pixels were written past the frame, so the snapshot comes after them and
        // before the fill. Undo has to return to this state, not to an empty layer.
        page.doc.SnapshotActiveLayer();
        const std::vector<uint32_t> before = LayerPixels(page.Layer());

        CEditFrame frame(page.context, CEditFrame::Scope::Layer);
        ASSERT_TRUE(frame);
        CoverageMask mask(page.doc, NRECT(140, 80, 100, 60), 200);
        // Coverage 200 is partial, so 8-bit and 32-bit pixels mix with the old content and merely
        // clearing the area would not pass for an undo. At 1 bit, red is dark and 200 is above
        // half, so bits are set.
        frame.FillMask(kRed, mask.tiles, "Fill (Rect)");
        const std::vector<uint32_t> after = LayerPixels(page.Layer());
        // If the fill changed nothing, the undo check below would pass even with an undo that did
        // nothing.
        ASSERT_NE(after, before) << int(kind);

        SilentUndoDisplay display;
        // 0 undoes and 1 redoes. The redo has to come second, as it reapplies the step just
        // undone.
        ExecuteUndoRedo(0, page.doc, page.undo, display);
        EXPECT_EQ(LayerPixels(page.Layer()), before) << int(kind);
        ExecuteUndoRedo(1, page.doc, page.undo, display);
        EXPECT_EQ(LayerPixels(page.Layer()), after) << int(kind);
    }
}

TEST(EditFillMask, SelectionLimitsTheWriteAndTheUndoRectangleAtEachDepth)
{
    for (TLayerKind kind : kRasterKinds) {
        CommandPage page(600, 400, kind);
        // Left half of the painted rectangle selected fully, a strip of
        // it weakly (below half), the rest not at all.
        PaintCoverage(page.SelectionMask(), NRECT(0, 0, 260, 400), 255);
        PaintCoverage(page.SelectionMask(), NRECT(260, 0, 20, 400), 100);
        CoverageMask mask(page.doc, NRECT(100, 40, 320, 160), 255);
        const NRECT changed = Fill(page, kBlack, mask.tiles);
        // Mask tiles (0, 0, 512, 256) and selection tiles (0, 0, 384, 512).
        EXPECT_EQ(changed, NRECT(0, 0, 384, 256)) << int(kind);
        EXPECT_EQ(page.undo.PeekUndo()->rect, changed) << int(kind);
        const uint32_t full = FullCoverageOf(kind, kBlack);
        EXPECT_EQ(LayerPixel(page.Layer(), 100, 40), full) << int(kind);
        EXPECT_EQ(LayerPixel(page.Layer(), 259, 199), full) << int(kind);
        // These pixels lie left of the mask, right of the weak strip and at the mask's last
        // corner. The first two are inside the returned rectangle, which tells where pixels may
        // have changed, not that they did.
        EXPECT_EQ(LayerPixel(page.Layer(), 99, 40), 0u) << int(kind);
        EXPECT_EQ(LayerPixel(page.Layer(), 280, 100), 0u) << int(kind);
        EXPECT_EQ(LayerPixel(page.Layer(), 419, 199), 0u) << int(kind);
        // Selection 100 weighs the coverage: 100 x 255 / 255 of black.
        const uint32_t weak = kind == TLayerKind::Bits32 ? 0x64000000u : kind == TLayerKind::Bits8 ? 100u : 0u;
        EXPECT_EQ(LayerPixel(page.Layer(), 270, 100), weak) << int(kind);
    }
}

TEST(EditFillMask, NothingToPaintRecordsNothing)
{
    struct Case {
        const char* name;
        NRECT painted;
        NRECT selected;
    };
    // In the second row the painted area is in tile (0, 0) and the selection in tile (2, 1), so no
    // tile is left to record.
    const Case cases[] = {
        { "empty mask", NRECT(), NRECT() },
        // The selection lies in other tiles than the painted area.
        { "selection elsewhere", NRECT(10, 10, 50, 50), NRECT(300, 200, 20, 20) },
    };
    for (TLayerKind kind : kRasterKinds) {
        for (const Case& c : cases) {
            CommandPage page(400, 300, kind);
            PaintCoverage(page.SelectionMask(), c.selected, 255);
            CoverageMask mask(page.doc, c.painted, 255);
            {
                // The block destroys the frame before the checks, so they see the page as the
                // finished command leaves it.
                CEditFrame frame(page.context, CEditFrame::Scope::Layer);
                EXPECT_TRUE(frame.FillMask(kBlack, mask.tiles, "Fill (Rect)").IsNull()) << c.name;
            }
            EXPECT_EQ(page.undo.GetCount(), 0) << c.name;
            EXPECT_EQ(ContentCount(page.Layer()), 0) << c.name;
            // The command ran: the page counts as modified all the same.
            EXPECT_TRUE(page.doc.modified) << c.name;
        }
    }
}

TEST(EditFillMask, MasksOfDifferentSizesWriteNothingButStillRecord)
{
    for (TLayerKind kind : kRasterKinds) {
        CommandPage page(400, 300, kind);
        PaintCoverage(page.SelectionMask(), NRECT(0, 0, 200, 300), 255);
        CImageTile8 mask;
        // The mask is one column wider than the page. The rectangle still comes from the tiles
        // painted in both masks, here tile (0, 0), so a step exists although no pixel changed.
        mask.Resize(401, 300);
        PaintCoverage(mask, NRECT(10, 10, 50, 50), 255);
        EXPECT_EQ(Fill(page, kBlack, mask), NRECT(0, 0, 128, 128)) << int(kind);
        EXPECT_EQ(ContentCount(page.Layer()), 0) << int(kind);
        EXPECT_EQ(page.undo.GetCount(), 1) << int(kind);
    }
}

TEST(EditFillMask, ClearingFreesTheTilesItEmptied)
{
    struct Case {
        TLayerKind kind;
        uint32_t colour;
    };
    // White clears bits and ink (32-bit tiles left without alpha: the
    // protected-alpha test).
    const Case cases[] = {
        { TLayerKind::Bits1, kWhite },
        { TLayerKind::Bits8, kWhite },
    };
    for (const Case& c : cases) {
        CommandPage page(400, 300, c.kind);
        CoverageMask paint(page.doc, NRECT(0, 0, 256, 128), 255);
        Fill(page, kBlack, paint.tiles);
        ASSERT_EQ(ContentCount(page.Layer()), 2) << int(c.kind);
        // Two tiles were painted and this covers the first exactly. Pixel (128, 0) is the first
        // one of the tile that stays.
        CoverageMask clear(page.doc, NRECT(0, 0, 128, 128), 255);
        Fill(page, c.colour, clear.tiles);
        EXPECT_EQ(ContentCount(page.Layer()), 1) << int(c.kind);
        EXPECT_EQ(LayerPixel(page.Layer(), 128, 0), FullCoverageOf(c.kind, kBlack)) << int(c.kind);
    }
}

TEST(EditFillMask, HalftoneSetsTheScreenedBitsWhereTheSelectionReachesHalf)
{
    constexpr int32_t kLines = 60, kDpi = 600;
    const NRECT painted(20, 30, 200, 90);
    for (bool selected : { false, true }) {
        CommandPage page(300, 200, TLayerKind::Bits1);
        if (selected) {
            // 128 lets a bit through and 127 blocks it. The selection only says yes or no here, so
            // the expected bits test the screen with 90 and not with a weighted 90 x 128 / 255 =
            // 45.
            PaintCoverage(page.SelectionMask(), NRECT(0, 0, 100, 200), 128);
            PaintCoverage(page.SelectionMask(), NRECT(100, 0, 200, 200), 127);
        }
        CoverageMask mask(page.doc, painted, 90);
        EditFillMaskLayer1Halftone(kBlack, mask.tiles, kLines, kDpi, page.doc, page.undo, "Fill (Halftone)");

        CHalftoneData screen;
        ASSERT_TRUE(screen.SetScreen(kLines, kDpi));
        int32_t set = 0;
        for (int32_t y = 0; y < 200; ++y) {
            for (int32_t x = 0; x < 300; ++x) {
                const bool inside = painted.Contains(x, y) && (!selected || x < 100);
                const int expected = inside ? screen.TestPixel(x, y, 90) : 0;
                ASSERT_EQ(page.Layer().pixels1.GetPixel(x, y), expected)
                    << "selected " << selected << " at " << x << ", " << y;
                set += expected;
            }
        }
        // A partial grey gives some bits, not all.
        EXPECT_GT(set, 0);
        // The bound is the area open to painting: 200 columns by 90 rows, or the 80 columns from x
        // 20 to 99 when the selection closes the rest.
        EXPECT_LT(set, (selected ? 80 : 200) * 90);

        // White through the same screen clears exactly those bits again.
        EditFillMaskLayer1Halftone(kWhite, mask.tiles, kLines, kDpi, page.doc, page.undo, "Fill (Halftone)");
        // No tile left means no stray bit survived the white pass. The two calls leave one undo
        // step each.
        EXPECT_EQ(page.Layer().pixels1.CountTiles(), 0) << "selected " << selected;
        EXPECT_EQ(page.undo.GetCount(), 2);
    }
}

} // namespace
} // namespace kiln
