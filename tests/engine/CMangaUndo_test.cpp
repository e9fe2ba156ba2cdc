#include "engine/CMangaUndo.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/CMangaEnginePacked.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaVector.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"

namespace kiln {
namespace {

constexpr int64_t kMiB = int64_t(1) << 20;

// A tiled image with n allocated tiles, 32 to a row.
template <class Tiles> std::unique_ptr<Tiles> WithTiles(int32_t n)
{
    auto t = std::make_unique<Tiles>();
    t->Resize(32 * 128, (n + 31) / 32 * 128);
    for (int32_t i = 0; i < n; ++i)
        t->GetTile(i % 32, i / 32);
    return t;
}

class UndoRing : public ::testing::Test {
protected:
    // One recorded edit; tiles32 > 0 gives it a raw copy of that many tiles.
    void Edit(const std::string& caption, int32_t tiles32 = 0)
    {
        TUndoData& r = undo.Begin();
        r.kind = TUndoKind::UndoLayerMove;
        r.caption = caption;
        if (tiles32 > 0)
            r.tiles32 = WithTiles<CImageTile32>(tiles32);
        undo.Commit();
    }
    std::string UndoCaption()
    {
        const CMangaUndo::TUndoStep step = undo.StepUndo();
        return step.record ? step.record->caption : "(none)";
    }
    std::string RedoCaption()
    {
        const TUndoData* twin = undo.StepRedo();
        return twin ? twin->caption : "(none)";
    }

    CMangaUndo undo;
};

TEST_F(UndoRing, ANewStoreHasNothingToUndoOrRedo)
{
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.PeekUndo(), nullptr);
    EXPECT_EQ(undo.PeekRedo(), nullptr);
    EXPECT_EQ(undo.GetMemorySize(), 0);
    EXPECT_EQ(undo.GetMethod(), 2);
    EXPECT_EQ(undo.GetBudget(), 64 * kMiB);
    EXPECT_EQ(undo.StepUndo().record, nullptr);
    EXPECT_EQ(undo.StepRedo(), nullptr);
    EXPECT_EQ(undo.changeCount, 0);
    EXPECT_EQ(undo.GetOffset(), 0);
}

TEST_F(UndoRing, AFullRingGivesUpItsOldestRecords)
{
    // The two given up carry copies: their memory goes with them.
    for (int i = 0; i < 130; ++i)
        Edit("Edit " + std::to_string(i), i < 2 ? 3 - i : 0);
    EXPECT_EQ(undo.GetCount(), 128);
    EXPECT_EQ(undo.GetHead(), 2);
    EXPECT_EQ(undo.changeCount, 130);
    EXPECT_EQ(undo.GetMemorySize(), 0);
    for (int i = 129; i >= 2; --i) {
        ASSERT_TRUE(undo.CanUndo()) << i;
        EXPECT_EQ(undo.PeekUndo()->caption, "Edit " + std::to_string(i));
        EXPECT_EQ(UndoCaption(), "Edit " + std::to_string(i));
    }
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(UndoCaption(), "(none)");
    EXPECT_EQ(undo.GetOffset(), -128);
    EXPECT_EQ(undo.changeCount, 2);
    EXPECT_EQ(undo.PeekRedo()->caption, "Edit 2");
}

TEST_F(UndoRing, ANewEditDropsTheUndoneSteps)
{
    Edit("A");
    Edit("B", 2);
    Edit("C", 1);
    EXPECT_EQ(UndoCaption(), "C");
    EXPECT_EQ(UndoCaption(), "B");
    Edit("D");
    EXPECT_EQ(undo.GetCount(), 2);
    EXPECT_EQ(undo.GetOffset(), 0);
    EXPECT_EQ(undo.GetHead(), 2); // D took B's slot
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.PeekRedo(), nullptr);
    EXPECT_EQ(undo.GetMemorySize(), 0); // B's copy went with it, C's dead slot was freed
    EXPECT_EQ(UndoCaption(), "D");
    EXPECT_EQ(UndoCaption(), "A");
    EXPECT_FALSE(undo.CanUndo());
}

// A withdrawn step is as if never recorded: the one before it is the
// newest again, its memory is freed, and a page saved before it is clean
// again. While steps are undone nothing is withdrawn.
TEST_F(UndoRing, AWithdrawnStepLeavesTheRingAsBeforeIt)
{
    Edit("A");
    Edit("B");
    undo.MarkClean();
    Edit("C", 2);
    EXPECT_FALSE(undo.IsClean());
    undo.WithdrawNewest();
    EXPECT_EQ(undo.GetCount(), 2);
    EXPECT_EQ(undo.GetHead(), 2);
    EXPECT_EQ(undo.changeCount, 0);
    EXPECT_TRUE(undo.IsClean());
    EXPECT_EQ(undo.GetMemorySize(), 0);
    EXPECT_EQ(undo.PeekUndo()->caption, "B");
    Edit("D");
    EXPECT_EQ(UndoCaption(), "D");
    EXPECT_EQ(UndoCaption(), "B");
    undo.WithdrawNewest();
    EXPECT_EQ(undo.GetCount(), 3);
    EXPECT_EQ(RedoCaption(), "B");
    EXPECT_EQ(RedoCaption(), "D");
}

// A record whose writing threw is no step, and the store holds nothing
// after it: the next edit's record becomes a step as before.
TEST_F(UndoRing, ARecordWhoseWritingThrewLeavesTheNextEditsStep)
{
    Edit("A");
    EXPECT_THROW(undo.HoldRecord([](CMangaUndo& store) {
        TUndoData& r = store.Begin();
        r.kind = TUndoKind::UndoLayerMove;
        r.caption = "refused";
        throw std::bad_alloc();
    }),
        std::bad_alloc);
    EXPECT_EQ(undo.GetCount(), 1);
    Edit("B");
    EXPECT_EQ(undo.GetCount(), 2);
    EXPECT_EQ(UndoCaption(), "B");
    EXPECT_EQ(UndoCaption(), "A");
}

TEST_F(UndoRing, UndoRecapturesTheTwinThatRedoApplies)
{
    Edit("A");
    Edit("B");
    Edit("C");
    CMangaUndo::TUndoStep step = undo.StepUndo();
    ASSERT_NE(step.record, nullptr);
    EXPECT_EQ(step.twin->caption, "C");
    EXPECT_EQ(step.twin->kind, TUndoKind::UndoLayerMove);
    step.twin->tiles8 = WithTiles<CImageTile8>(2); // the captured after-state
    EXPECT_EQ(undo.PeekRedo(), step.twin);

    EXPECT_EQ(undo.StepRedo(), step.twin);
    EXPECT_NE(step.twin->tiles8, nullptr); // redo leaves the twin in place
    EXPECT_EQ(undo.PeekUndo(), step.record);

    const CMangaUndo::TUndoStep again = undo.StepUndo();
    EXPECT_EQ(again.twin, step.twin);
    EXPECT_EQ(again.twin->tiles8, nullptr); // freed for the new capture
    EXPECT_EQ(undo.changeCount, 2);
    EXPECT_EQ(undo.GetCount(), 3);
}

TEST_F(UndoRing, TheBudgetKeepsWhatFitsAndAlwaysTheNewest)
{
    Edit("small", 3);
    Edit("40 MiB", 640);
    EXPECT_EQ(undo.GetCount(), 2); // 40 MiB + 192 KiB fit
    Edit("40 MiB again", 640);
    EXPECT_EQ(undo.GetCount(), 1);
    EXPECT_EQ(undo.GetMemorySize(), 40 * kMiB);
    EXPECT_EQ(UndoCaption(), "40 MiB again");
    EXPECT_FALSE(undo.CanUndo());

    Edit("over budget", 1025);
    EXPECT_EQ(undo.GetCount(), 1);
    EXPECT_EQ(undo.GetMemorySize(), 64 * kMiB + 65536); // every other slot emptied
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_EQ(undo.changeCount, 3);
}

TEST_F(UndoRing, ClearEmptiesRecordsAndCounters)
{
    Edit("A", 1);
    Edit("B", 2);
    undo.StepUndo();
    undo.Clear();
    EXPECT_EQ(undo.GetCount(), 0);
    EXPECT_EQ(undo.GetHead(), 0);
    EXPECT_EQ(undo.GetOffset(), 0);
    EXPECT_EQ(undo.changeCount, 0);
    EXPECT_EQ(undo.GetMemorySize(), 0);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_TRUE(undo.IsClean());
}

TEST(UndoRecordSize, CountsTileCopiesPackersAndSnapshots)
{
    TUndoData record;
    EXPECT_EQ(CMangaUndo::GetRecordSize(record), 0);
    record.tiles32 = WithTiles<CImageTile32>(3);
    EXPECT_EQ(CMangaUndo::GetRecordSize(record), 196608);

    record.tiles8 = WithTiles<CImageTile8>(2);
    record.mask = WithTiles<CImageTile8>(1);
    record.tiles1 = WithTiles<CImageTile1>(3);
    record.packer8 = std::make_unique<CTilePacker8>(2);
    ASSERT_TRUE(record.packer8->Pack(*record.mask, record.mask->GetTileBounds()));
    record.layerSnapshot = std::make_unique<CMangaLayerPacked>();
    record.documentSnapshot = std::make_unique<CMangaEnginePacked>();
    EXPECT_EQ(CMangaUndo::GetRecordSize(record), 196608 + 2 * 16384 + 16384 + 3 * 2048 + 1024);

    record.vectorCopy = std::make_unique<CMangaVector>();
    record.caption = "Layer Transform";
    record.number1 = 4;
    EXPECT_EQ(CMangaUndo::GetRecordSize(record), 196608 + 2 * 16384 + 16384 + 3 * 2048 + 1024);

    CMangaUndo::FreeRecord(record);
    EXPECT_EQ(CMangaUndo::GetRecordSize(record), 0);
    EXPECT_EQ(record.vectorCopy, nullptr);
    EXPECT_EQ(record.caption, "Layer Transform"); // the writer sets these anew
    EXPECT_EQ(record.number1, 4);
    EXPECT_EQ(record.packer8, nullptr);
    EXPECT_EQ(record.layerSnapshot, nullptr);
}

// The clean marker: the close prompt asks to save unless the history
// stands where it stood at the last save.
TEST_F(UndoRing, SaveUndoNewEditIsModifiedThoughTheNetCountIsZero)
{
    Edit("stroke 1");
    Edit("stroke 2");
    undo.MarkClean();
    EXPECT_EQ(undo.changeCount, 0);
    EXPECT_TRUE(undo.IsClean());
    undo.StepUndo();
    EXPECT_EQ(undo.changeCount, -1);
    EXPECT_FALSE(undo.IsClean());
    undo.StepRedo();
    EXPECT_TRUE(undo.IsClean());
    undo.StepUndo();
    Edit("stroke 3");
    EXPECT_EQ(undo.changeCount, 0);
    EXPECT_FALSE(undo.IsClean()); // the saved step's branch is gone
    undo.StepUndo();
    undo.StepUndo();
    EXPECT_FALSE(undo.IsClean());
}

TEST_F(UndoRing, TheOpenedStateIsCleanUntilTheRingGivesUpItsFirstStep)
{
    EXPECT_TRUE(undo.IsClean());
    for (int i = 0; i < 128; ++i)
        Edit("e");
    EXPECT_FALSE(undo.IsClean());
    for (int i = 0; i < 128; ++i)
        undo.StepUndo();
    EXPECT_TRUE(undo.IsClean());
    for (int i = 0; i < 128; ++i)
        undo.StepRedo();
    Edit("the 129th");
    for (int i = 0; i < 128; ++i)
        undo.StepUndo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.IsClean());
}

// A step the budget gives up takes its before-state along; its after-state
// stays reachable until the next one goes.
TEST_F(UndoRing, TheBudgetLosesTheMarkerOnceItsStateIsOutOfReach)
{
    Edit("A", 640);
    undo.MarkClean();
    Edit("B", 640);
    ASSERT_EQ(undo.GetCount(), 1);
    undo.StepUndo();
    EXPECT_TRUE(undo.IsClean()); // back at the state after A, as saved
    undo.StepRedo();
    Edit("C", 640);
    undo.StepUndo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.IsClean());
}

} // namespace
} // namespace kiln
