/*
 * Covers the commands that act on the selection as a whole: all, inverse, shrink, extend, soften,
 * reduce to a rectangle and clear. Tests either run a command on a fresh page or paint coverage
 * straight into the mask first, then check mask, outline, state code, undo step and the half-size
 * display level together. State 3 marks a full selection here, next to 1 for a rectangle, 2 for
 * other shapes and 0 for none. The last test runs the whole set against the system's busy flag.
 */
#include "commands/EditSelect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/CommandPage.h"
#include "engine/CAnts.h"
#include "engine/CMangaSystem.h"
#include "engine/TUndoData.h"
#include "image/CImage8.h"

namespace kiln {
namespace {

struct SelectPage : CommandPage {
    SelectPage(int32_t w, int32_t h)
        : CommandPage(w, h, TLayerKind::Bits32)
    {
    }
    CMangaSelect& Selection() { return *doc.GetActiveSelection(); }
    const TUndoData& Last() const { return *undo.PeekUndo(); }
    void Undo()
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
    }
    // The first display level follows the mask only where it was refreshed.
    uint8_t Shown(int32_t x, int32_t y) { return Selection().mipmap.Level(1)->GetPixel(x / 2, y / 2); }
};

TEST(EditSelect, SelectAllFillsEveryTileWithTheCanvasOutline)
{
    SelectPage page(300, 200);
    EditSelectAll(page.context);
    CMangaSelect& s = page.Selection();
    // The canvas takes three tiles across and two down.
    EXPECT_EQ(s.mask.CountTiles(), 6);
    EXPECT_EQ(s.mask.GetPixel(299, 199), 255);
    // The outline follows the canvas border: 2 x (300 + 200) = 1000 edges.
    EXPECT_EQ(s.ants.edges.size(), 1000u);
    EXPECT_EQ(s.ants.maskWidth, 300);
    EXPECT_EQ(s.ants.maskHeight, 200);
    EXPECT_EQ(s.state, 3);
    EXPECT_EQ(page.Shown(298, 198), 255);
    EXPECT_EQ(page.Last().caption, "Select (All)");
    EXPECT_EQ(page.Last().rect, NRECT(0, 0, 300, 200));
    EXPECT_EQ(page.Last().state, 0) << "the code before the change";
}

TEST(EditSelect, InverseOfNothingAndOfEverything)
{
    SelectPage page(300, 200);
    EditSelectInverse(page.context);
    CMangaSelect& s = page.Selection();
    // Inverting nothing covers the whole canvas, yet the state is 2 and not the 3 that select all
    // sets.
    EXPECT_EQ(s.state, 2);
    EXPECT_EQ(s.mask.GetUsedRect(), NRECT(0, 0, 300, 200));
    EXPECT_EQ(page.Last().caption, "Select (Inverse)");

    EditSelectAll(page.context);
    EditSelectInverse(page.context);
    EXPECT_EQ(s.mask.CountTiles(), 6);
    // The tiles stay allocated but hold zeros, so the presence of a tile does not prove that
    // something is selected.
    EXPECT_TRUE(s.mask.HasAnyTile());
    EXPECT_TRUE(s.mask.FindTile(2, 1)->IsClear());
    EXPECT_TRUE(s.ants.edges.empty());
    EXPECT_EQ(page.Last().state, 3);
    EXPECT_EQ(page.Shown(100, 100), 0);
    // Undo has to bring back the state code and the outline along with the pixels.
    page.Undo();
    EXPECT_EQ(s.state, 3);
    EXPECT_EQ(s.mask.GetPixel(150, 150), 255);
    EXPECT_EQ(s.ants.edges.size(), 1000u);
}

TEST(EditSelect, ShrinkAndExtend)
{
    SelectPage page(300, 200);
    CMangaSelect& s = page.Selection();
    PaintCoverage(s.mask, NRECT(0, 0, 10, 10), 255);
    // Painting into the mask bypasses the commands, so the display levels are rebuilt by hand;
    // otherwise Shown would read old values below.
    s.RebuildMipmap();
    EditSelectShrink(page.context, 1, nullptr);
    // One pixel goes from each side, 10 - 2 = 8, and the outline is 4 x 8 = 32 edges.
    EXPECT_EQ(s.mask.GetUsedRect(), NRECT(1, 1, 8, 8));
    EXPECT_EQ(s.ants.edges.size(), 32u);
    EXPECT_EQ(s.state, 2);
    EXPECT_EQ(page.Last().caption, "Select (Shrink)");

    // Shrinking it away releases the tile, and its area is refreshed.
    EXPECT_EQ(page.Shown(4, 4), 255);
    // A radius of 5 is more than half of the 8 pixels left, so nothing survives.
    EditSelectShrink(page.context, 5, nullptr);
    EXPECT_FALSE(s.mask.HasAnyTile());
    EXPECT_EQ(page.Shown(4, 4), 0);
    page.Undo();
    EXPECT_EQ(s.mask.GetUsedRect(), NRECT(1, 1, 8, 8));

    PaintCoverage(s.mask, NRECT(130, 40, 60, 25), 255);
    // Drops the 8 x 8 square that undo restored, so the box painted next is the whole selection.
    EditSelectClear(page.context);
    PaintCoverage(s.mask, NRECT(130, 40, 60, 25), 255);
    EditSelectExtend(page.context, 3, nullptr);
    // Three pixels more on each side: 130 - 3 = 127, 40 - 3 = 37, 60 + 6 = 66, 25 + 6 = 31.
    EXPECT_EQ(s.mask.GetUsedRect(), NRECT(127, 37, 66, 31));
    EXPECT_EQ(page.Last().caption, "Select (Extend)");
    EXPECT_EQ(page.Shown(128, 38), 255);
    EditSelectShrink(page.context, 3, nullptr);
    // For a plain box, shrinking by the same radius takes back the extension exactly.
    EXPECT_EQ(s.mask.GetUsedRect(), NRECT(130, 40, 60, 25));
}

// Select all and the inverse of nothing fill the edge tiles past the
// border; shrinking must still count the outside as unselected.
TEST(EditSelect, ShrinkOfTheWholeCanvasLeavesTheBorderOut)
{
    for (const bool inverse : { false, true }) {
        SelectPage page(900, 900);
        if (inverse)
            EditSelectInverse(page.context);
        else
            EditSelectAll(page.context);
        EditSelectShrink(page.context, 100, nullptr);
        // 100 pixels go from each side: 900 - 200 = 700.
        EXPECT_EQ(page.Selection().mask.GetUsedRect(), NRECT(100, 100, 700, 700)) << inverse;
        EXPECT_EQ(page.Last().state, inverse ? 2 : 3);
    }
}

TEST(EditSelect, ToRectTakesTheExactBoundsOfSoftPixels)
{
    SelectPage page(300, 200);
    CMangaSelect& s = page.Selection();
    // The block covers x 12 to 41 and y 22 to 51. The three soft pixels push the bounds out to x
    // 10 to 49 and y 20 to 59, which is 40 x 40; even a value of 3 counts as selected.
    PaintCoverage(s.mask, NRECT(12, 22, 30, 30), 255);
    s.mask.SetPixel(10, 40, 3);
    s.mask.SetPixel(49, 59, 120);
    s.mask.SetPixel(30, 20, 80);
    s.state = 2;
    EditSelectToRect(page.context, nullptr);
    EXPECT_EQ(s.mask.GetUsedRect(), NRECT(10, 20, 40, 40));
    EXPECT_EQ(s.mask.GetPixel(10, 20), 255);
    EXPECT_EQ(s.mask.GetPixel(49, 59), 255);
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.ants.edges.size(), 160u);
    EXPECT_EQ(page.Last().caption, "Select (to Rect)");
    EXPECT_EQ(page.Last().state, 2);

    // Tiles of zeros: nothing is selected, so nothing is left and no
    // rectangle at (0, 0) appears.
    EditSelectAll(page.context);
    EditSelectInverse(page.context);
    EditSelectToRect(page.context, nullptr);
    EXPECT_FALSE(s.mask.HasAnyTile());
    EXPECT_EQ(s.state, 0);
    EXPECT_TRUE(s.ants.edges.empty());
}

TEST(EditSelect, GaussSoftensTheEdge)
{
    SelectPage page(300, 200);
    CMangaSelect& s = page.Selection();
    PaintCoverage(s.mask, NRECT(100, 50, 80, 60), 255);
    s.state = 1;
    EditSelectGauss(page.context, 4, nullptr);
    EXPECT_EQ(s.state, 2);
    // The point is 30 pixels or more from the box's edges, far enough in to stay full at radius 4,
    // while the pixels on either side of the left edge turn grey.
    EXPECT_EQ(s.mask.GetPixel(140, 80), 255);
    EXPECT_GT(s.mask.GetPixel(99, 80), 0);
    EXPECT_LT(s.mask.GetPixel(100, 80), 255);
    EXPECT_EQ(page.Last().caption, "Select (Gauss)");
    EXPECT_EQ(page.Last().state, 1);
}

TEST(EditSelect, EveryCommandRefusesWhileBusyAndTheLongOnesHoldTheFlag)
{
    const std::pair<const char*, std::function<void(TEditContext&)>> commands[] = {
        { "clear", [](TEditContext& e) { EditSelectClear(e); } },
        { "all", [](TEditContext& e) { EditSelectAll(e); } },
        { "inverse", [](TEditContext& e) { EditSelectInverse(e); } },
        { "extend", [](TEditContext& e) { EditSelectExtend(e, 2, nullptr); } },
        { "shrink", [](TEditContext& e) { EditSelectShrink(e, 2, nullptr); } },
        { "gauss", [](TEditContext& e) { EditSelectGauss(e, 2, nullptr); } },
        { "to rect", [](TEditContext& e) { EditSelectToRect(e, nullptr); } },
    };
    for (const auto& [name, run] : commands) {
        SelectPage page(300, 200);
        PaintCoverage(page.Selection().mask, NRECT(20, 30, 40, 50), 200);
        // The refused run must leave mask and undo list as they were. The same call is then
        // repeated with the flag down, which proves that the flag alone held it back.
        page.system.busy = true;
        run(page.context);
        page.system.busy = false;
        EXPECT_EQ(page.undo.GetCount(), 0) << name;
        EXPECT_EQ(page.Selection().mask.GetUsedRect(), NRECT(20, 30, 40, 50)) << name;
        run(page.context);
        EXPECT_EQ(page.undo.GetCount(), 1) << name;
        // A command that raised the flag must have lowered it again by the time it returns.
        EXPECT_FALSE(page.system.busy) << name;
    }
}

} // namespace
} // namespace kiln
