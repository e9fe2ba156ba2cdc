/*
 * Checks what the Push calls of the undo store write into a record: kind, caption, rectangle,
 * packed tiles or index list, read back through PeekUndo. The fixture gives the tests a small
 * document and a store, and the document supplies the layers and masks to push. Later tests step
 * back with the document at hand and look at the twin, the record that redo works from. The last
 * test needs no store and compares the kind, caption and canvas turn tables with each other.
 */
#include "engine/CMangaUndo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/UndoCaptions.h"
#include "image/CTilePacker.h"

namespace kiln {
namespace {

class UndoRecords : public ::testing::Test {
protected:
    void SetUp() override { doc.NewCanvas(300, 200, TLayerKind::Bits32); }

    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaUndo undo;
};

// Tile positions a packer stream holds: its leading count.
template <class Tiles> int32_t PackedPositions(const CTilePacker<Tiles>& packer)
{
    // The count is copied out bytewise, so the stream needs no int32_t alignment; it must hold at
    // least four bytes.
    int32_t count = 0;
    std::memcpy(&count, packer.GetData(), sizeof count);
    return count;
}

TEST_F(UndoRecords, NullPixelRectangleLeavesTheStoreAlone)
{
    CMangaLayer& layer = *doc.GetLayer(0);
    undo.PushLayerMove(0, 1, 1, "Move Layer");
    undo.PushLayerMove(0, 2, 2, "Move Layer");
    // With one step undone there is something to redo. A push that began a record before looking
    // at its rectangle would drop that step and change the numbers taken below.
    undo.StepUndo();
    const int32_t count = undo.GetCount(), head = undo.GetHead(), offset = undo.GetOffset();
    undo.PushPixels8(layer.pixels8, NRECT(0, 0, 0, 0), 0, "Fill (Rect)");
    undo.PushPixels32(layer.pixels32, NRECT(), 0, "Fill (Rect)");
    undo.PushPixels1(layer.pixels1, NRECT(), 0, "Fill (Rect)");
    EXPECT_EQ(undo.GetCount(), count);
    EXPECT_EQ(undo.GetHead(), head);
    EXPECT_EQ(undo.GetOffset(), offset);
    EXPECT_TRUE(undo.CanRedo()) << "the undone step is still there to redo";
}

TEST_F(UndoRecords, PixelRecordPacksTheTilesItsRectangleTouches)
{
    // Packed at once, not kept plain until the next record.
    undo.SetPlainRecordLimit(0);
    const CMangaLayer& layer = *doc.GetLayer(0);
    // Tiles are 128 pixels wide and high. The first rectangle spans 10 to 59 and stays in one
    // tile; the second spans 100 to 149, crosses 128 on both axes and so touches four.
    const struct {
        NRECT rect;
        int32_t positions;
    } cases[] = { { NRECT(10, 10, 50, 50), 1 }, { NRECT(100, 100, 50, 50), 4 } };
    for (const auto& c : cases) {
        undo.PushPixels32(layer.pixels32, c.rect, 0, "Brush (Pen)");
        const TUndoData& r = *undo.PeekUndo();
        EXPECT_EQ(r.kind, TUndoKind::UndoPixels32);
        EXPECT_EQ(r.caption, "Brush (Pen)");
        EXPECT_EQ(r.rect, c.rect);
        ASSERT_TRUE(r.packer32);
        EXPECT_EQ(PackedPositions(*r.packer32), c.positions);
    }
}

TEST_F(UndoRecords, NullSelectionRectangleStillRecordsAStep)
{
    // Unlike the pixel pushes, a selection push with a null rectangle still makes a step; its
    // packer exists but lists no positions.
    undo.PushSelection(doc.selections.objects.Get(0)->mask, NRECT(), 0, 0, "Select (Clear)");
    ASSERT_TRUE(undo.CanUndo());
    EXPECT_EQ(PackedPositions(*undo.PeekUndo()->packer8), 0);
}

TEST_F(UndoRecords, VectorMoveListsTheVisibleSelectedObjects)
{
    int32_t index = 0;
    CMangaLayer& layer = *doc.AddVectorLayer(&index);
    for (int32_t i = 0; i < 5; ++i)
        doc.AddVectorObject(&layer, i);
    // Starts from no selection, so the flags set next are the whole of it: 1 and 3. Object 3 is
    // then hidden, which leaves index 1 for both the move and the turn.
    layer.vectors.ClearSelection();
    layer.vectors.flags.SetAt(1, true);
    layer.vectors.flags.SetAt(3, true);
    layer.vectors.objects.Get(3)->prop.visible = false;
    undo.PushVectorsMove(layer, index, 2.7, 0.0, "Vector Centering");
    EXPECT_EQ(undo.PeekUndo()->indexList, std::vector<int>({ 1 }));
    undo.PushVectorsRotate(layer, index, 0.5, 1.0, 2.0, "Rotate Layer");
    EXPECT_EQ(undo.PeekUndo()->indexList, std::vector<int>({ 1 }));
}

TEST_F(UndoRecords, LinksListEveryLayerBottomFirst)
{
    doc.AddLayer8(nullptr);
    doc.AddLayer1(nullptr);
    doc.GetLayer(0)->group = 4;
    doc.GetLayer(2)->group = 7;
    // The list has one group per layer in index order; the middle layer was given none and shows
    // as -1.
    undo.PushLayerLinks(doc, "Link");
    EXPECT_EQ(undo.PeekUndo()->indexList, std::vector<int>({ 4, -1, 7 }));
}

TEST_F(UndoRecords, CanvasTurnKeepsItsKindAndSubKind)
{
    undo.PushCanvasTurn(26, 2, "Rotate (180deg)");
    EXPECT_EQ(undo.PeekUndo()->kind, TUndoKind::UndoCanvasTurn);
    EXPECT_EQ(undo.PeekUndo()->subKind, 2);
}

// What undo leaves in the twin for the steps that redo repeats from it.
TEST_F(UndoRecords, TwinCapturesTheStateUndoOverwrites)
{
    undo.PushResolution(350, 600, "dpi");
    CMangaUndo::TUndoStep step = undo.StepUndo(doc);
    EXPECT_EQ(step.twin->kind, TUndoKind::UndoResolution);
    // The twin holds 600, not the 350 that the record was given first.
    EXPECT_EQ(step.twin->number1, 600);

    CMangaSelect& selection = *doc.selections.objects.Get(0);
    undo.PushSelection(selection.mask, NRECT(0, 0, 300, 200), 0, 3, "Select (All)");
    step = undo.StepUndo(doc);
    EXPECT_EQ(step.twin->state, 0) << "the selection is empty now";
    EXPECT_EQ(step.twin->caption, "Select (All)");

    // One set pixel makes the mask non-empty. The push below passes 0 for both numbers, so the 2
    // expected in the twin comes from the mask as undo finds it, and its pixels are packed too.
    selection.mask.SetPixel(5, 5, 255);
    undo.PushSelection(selection.mask, NRECT(0, 0, 300, 200), 0, 0, "Select (Clear)");
    step = undo.StepUndo(doc);
    EXPECT_EQ(step.twin->state, 2);
    ASSERT_TRUE(step.twin->packer8);
}

// Every captioned kind exists, every kind that records has a caption, and
// no caption is listed twice for one kind.
TEST(UndoKindTable, CaptionsBelongToKnownKindsOnce)
{
    for (size_t i = 0; i < kUndoCaptions.size(); ++i) {
        EXPECT_NE(FindUndoKind(kUndoCaptions[i].kind), nullptr) << kUndoCaptions[i].caption;
        // Starting at i + 1 compares each pair once and never an entry with itself.
        for (size_t j = i + 1; j < kUndoCaptions.size(); ++j)
            EXPECT_FALSE(
                kUndoCaptions[i].kind == kUndoCaptions[j].kind && kUndoCaptions[i].caption == kUndoCaptions[j].caption)
                << kUndoCaptions[i].caption;
    }
    for (const TUndoKindInfo& info : kUndoKinds) {
        bool captioned = false;
        for (const TUndoCaption& entry : kUndoCaptions)
            captioned = captioned || entry.kind == info.kind;
        EXPECT_TRUE(captioned) << info.name;
    }
    for (const TCanvasTurnInfo& turn : kCanvasTurns)
        EXPECT_TRUE(IsUndoCaptionOf(TUndoKind::UndoCanvasTurn, turn.caption)) << turn.caption;
    // 24 is a gap in the kind numbers, and the lookup answers null for it.
    EXPECT_EQ(FindUndoKind(static_cast<TUndoKind>(24)), nullptr);
    EXPECT_EQ(FindUndoKind(TUndoKind::UndoCanvasTurn)->mask, 0xA1u);
}

} // namespace
} // namespace kiln
