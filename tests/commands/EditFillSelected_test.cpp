/*
 * Runs the commands that fill, clear or outline the selection and checks the reported change, the
 * pixels and the undo step. A test prepares layer and selection on a FillPage, passes its context
 * to a command and reads the report as text through ChangeText. The report is in page coordinates
 * and the undo rectangle in layer coordinates; with a selection both cover whole 128-pixel tiles.
 * Without one, a fill takes the whole layer, a clear drops its tiles and a border is refused.
 */
#include "commands/EditFillSelected.h"
#include "support/ChangeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "commands/SelectCommandPage.h"

namespace kiln {
namespace {

constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kRed = 0xffff0000;

const auto Put = PutLayerPixel;

// The default page is three tiles by two, the last column and row only partly used, so tile
// rectangles can reach past the page edge.
struct FillPage : SelectCommandPage {
    explicit FillPage(TLayerKind kind, int32_t w = 300, int32_t h = 200)
        : SelectCommandPage(w, h, kind)
    {
    }
    void Redo()
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(1, doc, undo, display);
    }
};

TEST(EditFillSelected, AOnePixelSelectionRecordsAndRefreshesItsWholeTile)
{
    FillPage page(TLayerKind::Bits32);
    // x 130 falls in the tile from 128 to 255. The step covers that whole tile although one pixel
    // changes, as the empty neighbour at 131 shows.
    page.SelectRect(NRECT(130, 5, 1, 1));
    EXPECT_EQ(ChangeText(EditFillSelected(page.context, kRed)), "pixels 0 at 128,0 128x128 relayout");
    EXPECT_EQ(page.Last()->caption, "Fill (Selected)");
    EXPECT_EQ(page.Last()->rect, NRECT(128, 0, 128, 128));
    EXPECT_EQ(page.Layer().pixels32.GetPixel(130, 5), kRed);
    EXPECT_EQ(page.Layer().pixels32.GetPixel(131, 5), 0u);
    EXPECT_EQ(page.Layer().pixels32.CountTiles(), 1);
    EXPECT_TRUE(page.doc.modified);
    EXPECT_FALSE(page.doc.dirtyRect.IsNull());
}

TEST(EditFillSelected, TheMaskTilesLandAtTheLayerOrigin)
{
    // A layer reaching 128 pixels left of the page: canvas tile (0, 0) is
    // layer tile (1, 0).
    FillPage page(TLayerKind::Bits8);
    CMangaLayer& layer = page.Layer();
    layer.pixels8.Resize(428, 200);
    layer.prop.ofsx = -128;
    page.SelectRect(NRECT(5, 7, 1, 1));
    // Page pixel (5, 7) is layer pixel (5 + 128, 7) = (133, 7). The report names the page tile at
    // (0, 0), the undo step the layer tile at (128, 0).
    EXPECT_EQ(ChangeText(EditFillSelected(page.context, kBlack)), "pixels 0 at 0,0 128x128 relayout");
    EXPECT_EQ(page.Last()->rect, NRECT(128, 0, 128, 128));
    EXPECT_EQ(layer.pixels8.GetPixel(133, 7), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(5, 7), 0);
    EXPECT_EQ(layer.pixels8.CountTiles(), 1);

    EXPECT_EQ(ChangeText(EditClearSelected(page.context)), "pixels 0 at 0,0 128x128 relayout");
    EXPECT_EQ(layer.pixels8.GetPixel(133, 7), 0);
    EXPECT_EQ(layer.pixels8.CountTiles(), 0) << "the emptied tile is freed";
}

// One pixel of each depth before and after a fill through a mask value,
// with and without a selection.
TEST(EditFillSelected, EachDepthTakesTheColourItsOwnWay)
{
    // A mask of 0 skips SelectRect, so it tests the path without a selection, not a selection of
    // value zero.
    struct Case {
        TLayerKind kind;
        uint32_t colour;
        uint8_t mask; // 0: no selection
        uint32_t before;
        uint32_t after;
        const char* what;
    };
    // 8-bit ink is 255 less the luminance: 0xff3060c0 gives 255 - 92 = 163, where the plain
    // average 112 would give 143. EditFillMaskLayer8 is held to 255 - 255 / 3 for red, and the
    // 1-bit mask fill clears for white where this one sets, so expected values can't be carried
    // over from those tests.
    const Case cases[] = {
        { TLayerKind::Bits1, kWhite, 128, 0, 1, "1 bit: ink from 128 whatever the colour" },
        { TLayerKind::Bits1, kBlack, 127, 0, 0, "1 bit: 127 sets nothing" },
        { TLayerKind::Bits1, kWhite, 0, 0, 1, "1 bit without a selection" },
        { TLayerKind::Bits8, kWhite, 255, 200, 0, "8 bit: white is no ink" },
        { TLayerKind::Bits8, kBlack, 255, 40, 255, "8 bit: black is full ink" },
        { TLayerKind::Bits8, 0xff3060c0, 255, 0, 255 - 92, "8 bit: ink by luminance, not the average" },
        { TLayerKind::Bits8, kBlack, 102, 0, 102, "8 bit: coverage of a soft selection" },
        { TLayerKind::Bits8, 0xff3060c0, 0, 9, 255 - 92, "8 bit without a selection" },
        { TLayerKind::Bits32, kRed, 255, 0, kRed, "32 bit" },
        { TLayerKind::Bits32, 0xff00ff00, 0, 0x80102030, 0xff00ff00, "32 bit without a selection" },
    };
    for (const Case& c : cases) {
        FillPage page(c.kind);
        Put(page.Layer(), 150, 60, c.before);
        if (c.mask)
            page.SelectRect(NRECT(140, 50, 20, 30), c.mask);
        EXPECT_EQ(ChangeText(EditFillSelected(page.context, c.colour)),
            c.mask ? "pixels 0 at 128,0 128x128 relayout" : "pixels 0 whole relayout")
            << c.what;
        EXPECT_EQ(LayerPixel(page.Layer(), 150, 60), c.after) << c.what;
        // This holds for the row at 127 too: it sets no bit but still leaves a step.
        EXPECT_EQ(page.Last()->caption, "Fill (Selected)") << c.what;
        EXPECT_EQ(page.Last()->rect, c.mask ? NRECT(128, 0, 128, 128) : NRECT(0, 0, 300, 200)) << c.what;
        if (!c.mask) {
            EXPECT_EQ(LayerPixel(page.Layer(), 299, 199), c.after) << c.what << ": every pixel";
        }
    }
}

TEST(EditFillSelected, AProtectedLayerWithoutASelectionKeepsEveryAlpha)
{
    FillPage page(TLayerKind::Bits32);
    CMangaLayer& layer = page.Layer();
    layer.prop.protectAlpha = true;
    layer.pixels32.SetPixel(10, 12, 0x80112233);
    layer.pixels32.SetPixel(200, 150, 0xff445566);
    EXPECT_EQ(ChangeText(EditFillSelected(page.context, 0xff00ff00)), "pixels 0 whole relayout");
    EXPECT_EQ(layer.pixels32.GetPixel(10, 12), 0x8000ff00u);
    EXPECT_EQ(layer.pixels32.GetPixel(200, 150), 0xff00ff00u);
    // Only alpha is compared, as this pixel shares a tile with a visible one and the colour under
    // alpha 0 is left open. (250, 12) is in a tile without visible pixels, so there the whole
    // value must be 0.
    EXPECT_EQ(layer.pixels32.GetPixel(11, 12) >> 24, 0u) << "transparent stays transparent";
    EXPECT_EQ(layer.pixels32.GetPixel(250, 12), 0u);
    EXPECT_EQ(layer.pixels32.CountTiles(), 2) << "no tile for pixels no one sees";

    // Through a selection the protected layer keeps its alpha as well.
    page.SelectRect(NRECT(0, 0, 300, 200));
    EXPECT_EQ(ChangeText(EditFillSelected(page.context, kRed)), "pixels 0 at 0,0 384x256 relayout");
    EXPECT_EQ(layer.pixels32.GetPixel(10, 12), 0x80ff0000u);
    EXPECT_EQ(layer.pixels32.GetPixel(11, 12) >> 24, 0u);
}

TEST(EditFillSelected, UndoAndRedoGiveBackThePixelsExactly)
{
    for (TLayerKind kind : { TLayerKind::Bits1, TLayerKind::Bits8, TLayerKind::Bits32 }) {
        FillPage page(kind);
        // The diagonal runs from (100, 20) to (217, 59) across the tile edge at 128. In 8 and 32
        // bit each pixel has its own value, so one restored in the wrong place would show.
        for (int32_t i = 0; i < 40; ++i)
            Put(page.Layer(), 100 + 3 * i, 20 + i,
                kind == TLayerKind::Bits32      ? 0x40302010u + i
                    : kind == TLayerKind::Bits8 ? 30u + i
                                                : 1u);
        PaintCoverage(page.Mask(), NRECT(90, 30, 100, 20), 200);
        PaintCoverage(page.Mask(), NRECT(120, 25, 10, 60), 255);
        page.Selection().RebuildMipmap();
        const std::vector<uint32_t> before = LayerPixels(page.Layer());
        // The plus turns each lambda into a plain function pointer, as the list needs one common
        // type. The border of width 3 reaches two pixels out, to x 88 to 191 and y 23 to 86, and
        // so stays in the same tiles as the other two commands.
        for (auto command : { +[](TEditContext& e) { return EditFillSelected(e, 0xff336699); },
                 +[](TEditContext& e) { return EditClearSelected(e); },
                 +[](TEditContext& e) { return EditFillBorder(e, 0xff336699, 2, 3, nullptr); } }) {
            ASSERT_EQ(ChangeText(command(page.context)), "pixels 0 at 0,0 256x128 relayout") << int(kind);
            const std::vector<uint32_t> after = LayerPixels(page.Layer());
            EXPECT_NE(after, before) << int(kind);
            page.Undo();
            EXPECT_EQ(LayerPixels(page.Layer()), before) << int(kind);
            page.Redo();
            EXPECT_EQ(LayerPixels(page.Layer()), after) << int(kind);
            // Puts the starting pixels back, since the next command is compared with the same
            // earlier copy.
            page.Undo();
        }
    }
}

TEST(EditFillSelected, RefusedOnHiddenLockedBusyOrMissingLayersAndVectorLayersStayAsTheyAre)
{
    enum class Block { Hidden, Locked, Busy };
    for (Block block : { Block::Hidden, Block::Locked, Block::Busy }) {
        FillPage page(TLayerKind::Bits8);
        page.SelectRect(NRECT(10, 10, 50, 50));
        // One obstacle is set per round, so a refusal can be put down to it.
        page.Layer().prop.visible = block != Block::Hidden;
        page.Layer().prop.locked = block == Block::Locked;
        page.system.busy = block == Block::Busy;
        EXPECT_TRUE(EditFillSelected(page.context, kBlack).Empty()) << int(block);
        EXPECT_TRUE(EditClearSelected(page.context).Empty()) << int(block);
        EXPECT_TRUE(EditFillBorder(page.context, kBlack, 1, 2, nullptr).Empty()) << int(block);
        EXPECT_EQ(page.undo.GetCount(), 0) << int(block);
        EXPECT_EQ(page.Layer().pixels8.CountTiles(), 0) << int(block);
    }

    // On a vector layer, fill and clear report the selection's tile yet record no step and leave
    // the page unmodified. A non-empty change is therefore no proof of an edit.
    FillPage vector(TLayerKind::Vector);
    vector.SelectRect(NRECT(10, 10, 50, 50));
    EXPECT_EQ(ChangeText(EditFillSelected(vector.context, kBlack)), "pixels 0 at 0,0 128x128 relayout");
    EXPECT_EQ(ChangeText(EditClearSelected(vector.context)), "pixels 0 at 0,0 128x128 relayout");
    EXPECT_TRUE(EditFillBorder(vector.context, kBlack, 1, 2, nullptr).Empty());
    EXPECT_EQ(vector.undo.GetCount(), 0);
    EXPECT_FALSE(vector.doc.modified);

    FillPage none(TLayerKind::Bits8);
    none.doc.Reset(300, 200);
    ASSERT_EQ(none.doc.GetActiveLayer(), nullptr);
    EXPECT_TRUE(EditFillSelected(none.context, kBlack).Empty());
    EXPECT_TRUE(EditClearSelected(none.context).Empty());
    EXPECT_TRUE(EditFillBorder(none.context, kBlack, 1, 2, nullptr).Empty());
    EXPECT_EQ(none.undo.GetCount(), 0);
}

TEST(EditFillSelected, TheForegroundFillTakesTheToolStateColour)
{
    FillPage page(TLayerKind::Bits32);
    page.control.SetForeColor(0xff123456);
    page.SelectRect(NRECT(3, 4, 5, 6));
    EXPECT_EQ(ChangeText(EditFillSelectedFore(page.context)), "pixels 0 at 0,0 128x128 relayout");
    EXPECT_EQ(page.Layer().pixels32.GetPixel(5, 7), 0xff123456u);
    // The colour comes from the control, so without one the command returns an empty change
    // instead of filling with some default.
    page.context.control = nullptr;
    EXPECT_TRUE(EditFillSelectedFore(page.context).Empty());
}

// The band of the border by the definition: the mask widened by `out`
// (each pixel the largest value in the square around it) less the mask
// narrowed by `in` (the smallest, outside the page counting as 0).
std::vector<uint8_t> ReferenceBand(const CImageTile8& mask, int32_t out, int32_t in)
{
    const int32_t w = mask.Width(), h = mask.Height();
    std::vector<uint8_t> band(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // 0 and 255 are neutral starts for a maximum and a minimum. With out or in at 0 the
            // square is the pixel itself. Beside a hard edge with out 1 and in 0, the pixel
            // outside gets 255 - 0 = 255 and the one inside 255 - 255 = 0.
            int wide = 0, narrow = 255;
            for (int32_t dy = -out; dy <= out; ++dy)
                for (int32_t dx = -out; dx <= out; ++dx)
                    wide = std::max<int>(wide, mask.GetPixel(x + dx, y + dy));
            for (int32_t dy = -in; dy <= in; ++dy)
                for (int32_t dx = -in; dx <= in; ++dx) {
                    const bool inside = x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h;
                    narrow = std::min<int>(narrow, inside ? mask.GetPixel(x + dx, y + dy) : 0);
                }
            band[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::max(0, wide - narrow));
        }
    return band;
}

TEST(EditFillSelected, TheBorderBandMatchesItsDefinitionOnASoftEllipseAcrossATileEdge)
{
    struct Case {
        int mode;
        int32_t width, out, in;
    };
    // Out and in add up to the width. Mode 0 lies inside the edge, mode 1 outside, and mode 2 is
    // centred with the odd pixel going outward: 5 splits into 3 and 2, 1 into 1 and 0.
    const Case cases[] = { { 0, 3, 0, 3 }, { 1, 2, 2, 0 }, { 2, 1, 1, 0 }, { 2, 5, 3, 2 } };
    for (const Case& c : cases) {
        // An 8-bit layer takes black at exactly the band's coverage.
        FillPage page(TLayerKind::Bits8);
        CImageTile8& mask = page.Mask();
        for (int32_t y = 40; y < 150; ++y)
            for (int32_t x = 80; x < 190; ++x) {
                // d is 1 on the rim of an ellipse with radii 45 and 30. The value climbs from 0
                // there to 255 at d = 14/15, where (1 - d) x 15 reaches 1: a soft edge 3 pixels
                // wide along the long axis and 2 along the short one.
                const double d = std::hypot((x - 131.5) / 45.0, (y - 93.0) / 30.0);
                mask.SetPixel(x, y, static_cast<uint8_t>(std::clamp((1.0 - d) * 30.0 * 255.0 / 2.0, 0.0, 255.0)));
            }
        // The mask was written pixel by pixel and not through SelectRect, so the state is set by
        // hand before the command runs.
        page.Selection().state = 2;
        const std::vector<uint8_t> band = ReferenceBand(mask, c.out, c.in);
        EXPECT_EQ(ChangeText(EditFillBorder(page.context, kBlack, c.mode, c.width, nullptr)),
            "pixels 0 at 0,0 256x128 relayout");
        EXPECT_EQ(page.Last()->caption, "Fill (Border)");
        // Mismatches are summed and reported once, not for each of 60,000 pixels. The painted
        // count keeps an empty band from matching an empty layer.
        int32_t wrong = 0, painted = 0;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 300; ++x) {
                const uint8_t want = band[static_cast<size_t>(y) * 300 + x];
                wrong += page.Layer().pixels8.GetPixel(x, y) != want;
                painted += want != 0;
            }
        EXPECT_EQ(wrong, 0) << "mode " << c.mode << " width " << c.width;
        EXPECT_GT(painted, 100) << "mode " << c.mode << " width " << c.width;
    }
}

// On a page higher than wide the inside of a selection low on the page
// stays clear too.
TEST(EditFillSelected, TheBorderOfASelectionLowOnAPortraitPageLeavesItsInsideClear)
{
    // The selection starts at y 200, beyond the page width of 150, so page bounds with width and
    // height swapped would show here.
    FillPage page(TLayerKind::Bits8, 150, 300);
    page.SelectRect(NRECT(30, 200, 60, 50));
    ASSERT_FALSE(EditFillBorder(page.context, kBlack, 2, 1, nullptr).Empty());
    EXPECT_EQ(page.Layer().pixels8.GetPixel(29, 225), 255) << "the ring";
    EXPECT_EQ(page.Layer().pixels8.GetPixel(60, 225), 0) << "inside";
    EXPECT_EQ(page.Layer().pixels8.GetPixel(89, 249), 0) << "inside, the far corner";
}

TEST(EditFillSelected, TheBorderRingOfOnePixelAndItsDepths)
{
    // Width 1 centred: the ring just outside the rectangle, on every depth;
    // a protected 32-bit layer is painted over transparent pixels too.
    for (TLayerKind kind : { TLayerKind::Bits1, TLayerKind::Bits8, TLayerKind::Bits32 }) {
        FillPage page(kind);
        page.Layer().prop.protectAlpha = true;
        page.SelectRect(NRECT(140, 50, 30, 20));
        ASSERT_EQ(
            ChangeText(EditFillBorder(page.context, kBlack, 2, 1, nullptr)), "pixels 0 at 128,0 128x128 relayout");
        const uint32_t ink = kind == TLayerKind::Bits32 ? kBlack : kind == TLayerKind::Bits8 ? 255 : 1;
        int32_t wrong = 0, inked = 0;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 300; ++x) {
                // The ring is the selection grown by one pixel, less the selection. Its corners
                // count, as widening works on squares: 32 x 22 - 30 x 20 = 104 pixels.
                const bool outer = x >= 139 && x <= 170 && y >= 49 && y <= 70;
                const bool inner = x >= 140 && x < 170 && y >= 50 && y < 70;
                const uint32_t got = LayerPixel(page.Layer(), x, y);
                wrong += got != (outer && !inner ? ink : 0u);
                inked += got != 0;
            }
        EXPECT_EQ(wrong, 0) << int(kind);
        EXPECT_EQ(inked, 2 * 32 + 2 * 20) << int(kind);
        EXPECT_EQ(page.Last()->rect, NRECT(128, 0, 128, 128)) << int(kind);
    }
}

TEST(EditFillSelected, TheBorderWantsASelectionAndAKnownMode)
{
    FillPage page(TLayerKind::Bits8);
    // The mode is valid here, so the refusal comes from the missing selection. The later calls
    // have a selection and fail on modes outside 0 to 2.
    EXPECT_TRUE(EditFillBorder(page.context, kBlack, 1, 2, nullptr).Empty());
    page.SelectRect(NRECT(10, 10, 20, 20));
    EXPECT_TRUE(EditFillBorder(page.context, kBlack, 3, 2, nullptr).Empty());
    EXPECT_TRUE(EditFillBorder(page.context, kBlack, -1, 2, nullptr).Empty());
    EXPECT_EQ(page.undo.GetCount(), 0);
}

TEST(EditClearSelected, WithoutASelectionEveryTileGoesAndOnlyTheirAreaIsRecorded)
{
    for (TLayerKind kind : { TLayerKind::Bits1, TLayerKind::Bits8, TLayerKind::Bits32 }) {
        FillPage page(kind, 500, 300);
        // The pixels lie in tiles (1, 0) and (2, 1), whose common bounds are (128, 0, 256, 256).
        // Read as a 32-bit colour, 1 has alpha 0, so the recorded area follows the tiles that
        // exist, not what is visible.
        Put(page.Layer(), 140, 10, 1);
        Put(page.Layer(), 300, 140, 1);
        const std::vector<uint32_t> before = LayerPixels(page.Layer());
        EXPECT_EQ(ChangeText(EditClearSelected(page.context)), "pixels 0 whole relayout");
        EXPECT_EQ(ContentCount(page.Layer()), 0) << int(kind);
        EXPECT_EQ(page.Last()->caption, "Clear (Selected)");
        EXPECT_EQ(page.Last()->rect, NRECT(128, 0, 256, 256)) << int(kind);
        EXPECT_TRUE(page.doc.modified);
        EXPECT_EQ(page.doc.dirtyRect, NRECT(0, 0, 500, 300)) << "the whole page";
        page.Undo();
        EXPECT_EQ(LayerPixels(page.Layer()), before) << int(kind);
    }
}

TEST(EditClearSelected, ASoftSelectionErasesByItsValueAndFreesTheTilesItEmpties)
{
    struct Case {
        TLayerKind kind;
        uint32_t before;
        uint32_t partly; // under the selection value 100
    };
    // Erasing subtracts the selection value: ink 200 - 100 = 100, and alpha 0xc0 is 192 - 100 =
    // 92, or 0x5c, with the colour untouched. A single bit survives the value 100 and goes at 255.
    const Case cases[] = { { TLayerKind::Bits8, 200, 100 }, { TLayerKind::Bits1, 1, 1 },
        { TLayerKind::Bits32, 0xc0336699, 0x5c336699 } };
    for (const Case& c : cases) {
        FillPage page(c.kind);
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 200; ++x)
                Put(page.Layer(), x, y, c.before);
        // Tile (0, 0) fully selected, part of tile (1, 0) at 100.
        PaintCoverage(page.Mask(), NRECT(0, 0, 128, 128), 255);
        // The strip ends at y 39, so (140, 10) is under it and (140, 60) below it. Its tile keeps
        // content and is the one left.
        PaintCoverage(page.Mask(), NRECT(128, 0, 50, 40), 100);
        page.Selection().state = 2;
        EXPECT_EQ(ChangeText(EditClearSelected(page.context)), "pixels 0 at 0,0 256x128 relayout");
        EXPECT_EQ(page.Last()->rect, NRECT(0, 0, 256, 128));
        EXPECT_EQ(ContentCount(page.Layer()), 1) << int(c.kind) << ": the emptied tile is freed";
        EXPECT_EQ(LayerPixel(page.Layer(), 140, 10), c.partly) << int(c.kind);
        EXPECT_EQ(LayerPixel(page.Layer(), 140, 60), c.before) << int(c.kind) << ": unselected";
    }
}

} // namespace
} // namespace kiln
