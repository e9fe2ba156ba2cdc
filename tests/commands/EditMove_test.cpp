/*
 * Checks the two ways of moving things: a pending move held in a layer's moveX and moveY,
 * committed by EditMove or EditMoveAndResetOffsets, and a drag of selected pixels held in the
 * view's move preview, committed by EditMoveSelected. Both round the drag to whole pixels at the
 * commit and record a step only if something moved. A linked group follows its active layer under
 * a single step. The tests compare places on the document and not in the layer, and several run
 * undo (0) and redo (1) through ExecuteUndoRedo to see that the step holds enough to go both ways.
 */
#include "commands/EditMove.h"
#include "support/ChangeText.h"

#include "CommandPage.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "vector/CVectorObjectOps.h"
#include "view/TViewPreviewState.h"

#include <gtest/gtest.h>

#include <utility>

namespace kiln {
namespace {

// The layer's pixel at document point (x, y), wherever its origin went.
uint32_t DocPixel(const CMangaLayer& layer, int32_t x, int32_t y)
{
    // A move may show up as a changed origin or as shifted pixels, and subtracting the origin
    // makes both read alike. With ofsx at 1, document column 41 is layer column 40.
    return LayerPixel(layer, x - layer.prop.ofsx, y - layer.prop.ofsy);
}

TEST(EditMove, DragRoundsToWholePixelsAndOnlyAWholeMoveRecords)
{
    struct Case {
        double x, y;
        int32_t dx, dy;
    };
    // Halves go up: 0.5 becomes 1 and 2.5 becomes 3, where rounding halves to even would give 0
    // and 2. The first case rounds to no move on either axis.
    const Case cases[] = { { 0.4, -0.4, 0, 0 }, { 0.5, 0.0, 1, 0 }, { -0.6, 2.5, -1, 3 } };
    for (const Case& c : cases) {
        CommandPage page(200, 150, TLayerKind::Bits8);
        CMangaLayer& layer = page.Layer();
        layer.pixels8.SetPixel(40, 30, 170);
        layer.SetMove(c.x, c.y);
        const TChange change = EditMoveAndResetOffsets(page.context, true);
        // The pending move is used up whether or not it came to a whole pixel; a fraction left
        // behind would add to the next drag.
        EXPECT_EQ(layer.prop.moveX, 0.0);
        EXPECT_EQ(layer.prop.moveY, 0.0);
        if (c.dx == 0 && c.dy == 0) {
            EXPECT_TRUE(change.Empty());
            EXPECT_EQ(page.undo.GetCount(), 0);
            EXPECT_EQ(DocPixel(layer, 40, 30), 170u);
            continue;
        }
        EXPECT_EQ(ChangeText(change), "pixels 0 whole objects 0 redraw") << c.x;
        EXPECT_EQ(DocPixel(layer, 40 + c.dx, 30 + c.dy), 170u) << c.x;
        EXPECT_EQ(DocPixel(layer, 40, 30), 0u) << c.x;
        ASSERT_EQ(page.undo.GetCount(), 1);
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Move Layer");
    }
}

TEST(EditMove, HiddenUnlinkedLayerRefusesButClearsEveryPendingMove)
{
    CommandPage page(200, 150, TLayerKind::Bits32);
    int32_t other = -1;
    CMangaLayer* second = page.doc.AddLayer32(&other);
    second->SetMove(7, 7);
    CMangaLayer& active = *page.doc.GetActiveLayer();
    active.SetMove(3.0, -2.0);
    active.prop.visible = false;
    // A refusal still has to drop the pending moves, or the layers would keep a shift that was
    // never committed.
    EXPECT_TRUE(EditMove(page.context, false).Empty());
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_EQ(active.prop.moveX, 0.0);
    EXPECT_EQ(second->prop.moveX, 0.0);
}

TEST(EditMove, LinkedGroupMovesEveryMemberUnderOneEntry)
{
    CommandPage page(200, 150, TLayerKind::Bits32);
    int32_t index = -1;
    page.doc.AddLayer8(&index);
    page.doc.AddLayer1(&index);
    page.doc.AddLayer32(&index);
    // Layers 0..2 linked (1 hidden, 2 locked), layer 3 not.
    for (int32_t i = 0; i < 4; ++i)
        PutLayerPixel(*page.doc.GetLayer(i), 50 + i, 60, 0xff0000ffu);
    // Sharing a group number is what links layers; layer 3 is left out and must stay where it is.
    for (int32_t i = 0; i < 3; ++i)
        page.doc.GetLayer(i)->group = 4;
    page.doc.GetLayer(1)->prop.visible = false;
    page.doc.GetLayer(2)->prop.locked = true;
    page.doc.SetActiveLayer(0);
    // Only the active layer is given the move, which rounds to (-4, 10). The others must take it
    // from there, so ink at (50 + i, 60) is looked for at (46 + i, 70), also in the hidden and the
    // locked member.
    page.doc.GetLayer(0)->SetMove(-4.2, 9.6);
    EXPECT_EQ(ChangeText(EditMoveAndResetOffsets(page.context, true)), "pixels 0..2 whole objects 0..2 redraw");
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(DocPixel(*page.doc.GetLayer(i), 50 + i, 60), 0u) << i;
        // Tested for ink and not for a value, because the same colour is stored differently at 32,
        // 8 and 1 bit.
        EXPECT_NE(DocPixel(*page.doc.GetLayer(i), 46 + i, 70), 0u) << i;
    }
    EXPECT_NE(DocPixel(*page.doc.GetLayer(3), 53, 60), 0u) << "not linked";
    ASSERT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Move Layers");
}

// Undo takes a move back along each axis by its own amount and redo makes
// it again, for one layer and for a linked group; the amounts differ on
// the two axes, so a step that takes one for the other lands elsewhere.
TEST(EditMove, UndoAndRedoTakeEachAxisBackByItsOwnAmount)
{
    for (const bool linked : { false, true }) {
        CommandPage page(200, 150, TLayerKind::Bits32);
        int32_t index = -1;
        page.doc.AddLayer8(&index);
        const int32_t count = page.doc.GetLayerCount();
        for (int32_t i = 0; i < count; ++i) {
            PutLayerPixel(*page.doc.GetLayer(i), 50 + i, 60, 0xff0000ffu);
            // Here -1 leaves both layers unlinked, so only layer 0 may move.
            page.doc.GetLayer(i)->group = linked ? 4 : -1;
        }
        page.doc.SetActiveLayer(0);
        page.doc.GetLayer(0)->SetMove(-6.0, 11.0);
        ASSERT_FALSE(EditMoveAndResetOffsets(page.context, true).Empty());
        ASSERT_EQ(page.undo.GetCount(), 1);
        // After the undo every layer is checked, so a step that shifts the unlinked layer by
        // mistake is caught too.
        const int32_t moved = linked ? count : 1;
        for (int32_t i = 0; i < moved; ++i)
            ASSERT_NE(DocPixel(*page.doc.GetLayer(i), 44 + i, 71), 0u) << linked << " " << i;

        SilentUndoDisplay display;
        // From (44, 71) the undo must add (6, -11) to reach (50, 60). With the axes swapped it
        // would add (-11, 6) and end at (33, 77).
        ExecuteUndoRedo(0, page.doc, page.undo, display);
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_NE(DocPixel(*page.doc.GetLayer(i), 50 + i, 60), 0u) << "undone, linked " << linked << " " << i;
            EXPECT_EQ(DocPixel(*page.doc.GetLayer(i), 44 + i, 71), 0u) << "undone, linked " << linked << " " << i;
        }
        ExecuteUndoRedo(1, page.doc, page.undo, display);
        for (int32_t i = 0; i < moved; ++i) {
            EXPECT_NE(DocPixel(*page.doc.GetLayer(i), 44 + i, 71), 0u) << "redone, linked " << linked << " " << i;
            EXPECT_EQ(DocPixel(*page.doc.GetLayer(i), 50 + i, 60), 0u) << "redone, linked " << linked << " " << i;
        }
    }
}

// A vector layer moves its objects: the chosen ones when alone, all of
// them with a linked raster layer beside it; undo takes each axis back by
// its own amount and redo moves again.
TEST(EditMove, VectorObjectsMoveAndComeBackAlongEachAxisByItsOwnAmount)
{
    for (const bool linked : { false, true }) {
        CommandPage page(200, 150, TLayerKind::Bits32);
        CVectorObjectOps ops;
        CMangaSystem objectSystem { nullptr, &ops };
        page.doc.system = &objectSystem;
        PutLayerPixel(*page.doc.GetLayer(0), 50, 60, 0xff0000ffu);
        int32_t index = -1;
        CMangaLayer& ink = *page.doc.AddVectorLayer(&index);
        // The centres follow from the rectangles: 20 + 16 / 2 and 30 + 10 / 2 give (28, 35), and
        // the second object's is (124, 93).
        page.doc.AddVectorObject(&ink, 0)->SetRect(20, 30, 16, 10);
        page.doc.AddVectorObject(&ink, 1)->SetRect(120, 90, 8, 6);
        // Cleared first, so that object 0 alone is chosen whatever adding the objects left
        // selected.
        ink.vectors.ClearSelection();
        ink.vectors.SetSelected(0, true);
        page.doc.GetLayer(0)->group = linked ? 4 : -1;
        ink.group = linked ? 4 : -1;
        page.doc.SetActiveLayer(index);
        // Looks the object up by index on every call instead of keeping a pointer, so it reads
        // what the layer holds after an undo or redo.
        const auto centre = [&](int32_t i) {
            double x = 0.0, y = 0.0;
            ink.vectors.objects.Get(i)->GetCenter(x, y);
            return std::pair { x, y };
        };
        const auto at = [](double x, double y) { return std::pair { x, y }; };
        const auto expectPlaces = [&](int32_t dx, int32_t dy, const char* when) {
            // Exact comparison of doubles is fine here, since whole numbers of this size are held
            // without rounding.
            EXPECT_EQ(centre(0), at(28 + dx, 35 + dy)) << when << ", linked " << linked;
            // The object not chosen moves only with the linked layer.
            EXPECT_EQ(centre(1), linked ? at(124 + dx, 93 + dy) : at(124, 93)) << when << ", linked " << linked;
            // The raster layer is not the active one, so it stays at (50, 60) unless linked;
            // linked, it goes to (87, 48) with the objects.
            const int32_t rx = linked ? dx : 0, ry = linked ? dy : 0;
            EXPECT_NE(DocPixel(*page.doc.GetLayer(0), 50 + rx, 60 + ry), 0u) << when << ", linked " << linked;
        };
        ink.SetMove(37.0, -12.0);
        ASSERT_FALSE(EditMoveAndResetOffsets(page.context, true).Empty());
        ASSERT_EQ(page.undo.GetCount(), 1);
        expectPlaces(37, -12, "moved");

        SilentUndoDisplay display;
        ExecuteUndoRedo(0, page.doc, page.undo, display);
        expectPlaces(0, 0, "undone");
        ExecuteUndoRedo(1, page.doc, page.undo, display);
        expectPlaces(37, -12, "redone");
    }
}

// An 8-bit page with grey 120 under a 4 x 3 selected block of grey 200.
struct GreyBlock : CommandPage {
    // The block covers columns 10..13 and rows 8..10, painted over the ground so that it reads 200
    // there. PaintCoverage is handed only the mask, so the selection's state is set separately.
    GreyBlock()
        : CommandPage(60, 40, TLayerKind::Bits8)
    {
        PaintCoverage(Layer().pixels8, NRECT(0, 0, 60, 40), 120);
        PaintCoverage(Layer().pixels8, NRECT(10, 8, 4, 3), 200);
        PaintCoverage(SelectionMask(), NRECT(10, 8, 4, 3), 255);
        doc.GetActiveSelection()->state = 2;
    }
};

TEST(EditMoveSelected, MoveTakesTheMaskAlongAndCopyLeavesIt)
{
    for (bool move : { true, false }) {
        SCOPED_TRACE(move ? "move" : "copy");
        GreyBlock page;
        const std::vector<uint32_t> before = LayerPixels(page.Layer());
        page.view.BeginMovePreview(move);
        // Rounds to (6, -2), so the block goes from (10, 8) to (16, 6) and covers columns 16..19
        // and rows 6..8, with no overlap with its source.
        page.view.AddMoveOffset(5.5, -2.4);
        ASSERT_EQ(ChangeText(EditMoveSelected(page.context)),
            move ? "pixels 0 whole objects 0 selection redraw" : "pixels 0 whole objects 0 redraw");
        EXPECT_FALSE(page.view.Preview().movePreview);
        const CMangaLayer& layer = page.Layer();
        // Landed at (16, 6): 200 put down over 120 as ink at its own
        // coverage, not 200 | 120 = 248.
        const uint32_t over = (255 * 200 + 55 * 120) / 255;
        EXPECT_EQ(LayerPixel(layer, 16, 6), over);
        EXPECT_EQ(LayerPixel(layer, 19, 8), over);
        EXPECT_EQ(LayerPixel(layer, 20, 6), 120u);
        // A move leaves 0 here and not the ground's 120: the layer has one value per pixel, so the
        // lift takes all of it.
        EXPECT_EQ(LayerPixel(layer, 10, 8), move ? 0u : 200u);
        EXPECT_EQ(LayerPixel(layer, 9, 8), 120u);
        CImageTile8& mask = page.SelectionMask();
        EXPECT_EQ(mask.GetPixel(16, 6), move ? 255 : 0);
        EXPECT_EQ(mask.GetPixel(10, 8), move ? 0 : 255);
        ASSERT_EQ(page.undo.GetCount(), 1);
        EXPECT_EQ(page.undo.PeekUndo()->caption, move ? "Move Selected" : "Copy Selected");
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, page.doc, page.undo, display);
        EXPECT_EQ(LayerPixels(page.Layer()), before);
        // The step has to bring back the mask as well as the pixels, or the selection would stay
        // at the landing place.
        EXPECT_EQ(page.SelectionMask().GetPixel(10, 8), 255);
    }
}

TEST(EditMoveSelected, DragBackToItsStartRecordsNothingAndLockedRefuses)
{
    GreyBlock page;
    const std::vector<uint32_t> before = LayerPixels(page.Layer());
    page.view.BeginMovePreview(true);
    // Both parts round to 0. The change still names the layer and a redraw although no step is
    // recorded, unlike an unchanged transform, whose change is empty.
    page.view.AddMoveOffset(0.3, -0.45);
    EXPECT_EQ(ChangeText(EditMoveSelected(page.context)), "pixels 0 whole objects 0 redraw");
    EXPECT_EQ(LayerPixels(page.Layer()), before);
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_FALSE(page.view.Preview().movePreview);

    page.view.BeginMovePreview(true);
    page.view.AddMoveOffset(4, 4);
    // Locked only once the preview is open, so it is the commit that refuses. The preview then
    // stays open and the drag is not lost.
    page.Layer().prop.locked = true;
    EXPECT_TRUE(EditMoveSelected(page.context).Empty());
    EXPECT_TRUE(page.view.Preview().movePreview);
    EXPECT_EQ(page.undo.GetCount(), 0);
}

} // namespace
} // namespace kiln
