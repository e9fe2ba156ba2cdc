/*
 * Checks when a CEditFrame lets an edit start, what it holds while alive and what a refused edit
 * leaves untouched. Most cases run FillRectCommand on a fresh CommandPage, which opens a frame,
 * tests it, then either fills a mask or adds a vector object; the results are read from the layer,
 * undo store, modified flag and dirty rectangle. The progress case builds frames directly, because
 * the busy flag and progress window are tied to the frame's lifetime.
 */
#include "commands/CEditFrame.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "commands/CommandPage.h"
#include "commands/EditRefreshVector.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "platform/ProgressWindow.h"

namespace kiln {
namespace {

// Passed to AddVectorObject to pick the object's name; the numbering test expects 矩形 after the
// number.
constexpr int kRectangleName = 33;

// A rectangle command as the shape commands are built on the frame: the
// raster branch paints the rectangle at full coverage, the vector branch
// adds a named object.
void FillRectCommand(TEditContext& event, const NRECT& r, uint32_t colour)
{
    CEditFrame frame(event, CEditFrame::Scope::Layer);
    // Must come before Layer() is dereferenced: a frame is refused when there is no active layer,
    // and a Selection frame's Layer() is null.
    if (!frame)
        return;
    CMangaLayer& layer = *frame.Layer();
    if (layer.IsVector()) {
        // Null when the layer is full. The refresh is then skipped, which keeps the document
        // unmodified.
        if (CMangaVector* object = frame.AddVectorObject("Add (Rect)", kRectangleName))
            EditRefreshVectorLayer(event, layer, object);
        return;
    }
    CoverageMask mask(frame.Document(), r, 255);
    frame.FillMask(colour, mask.tiles, "Fill (Rect)");
}

// Runs four layer kinds against three blocks, twelve refusals in all, each on its own page so that
// no result carries over to the next.
TEST(EditFrame, RefusesWhileBusyAndOnHiddenOrLockedLayersOfEveryKind)
{
    enum class Block { Busy, Hidden, Locked };
    for (TLayerKind kind : { TLayerKind::Bits1, TLayerKind::Bits8, TLayerKind::Bits32, TLayerKind::Vector }) {
        for (Block block : { Block::Busy, Block::Hidden, Block::Locked }) {
            CommandPage page(300, 200, kind);
            page.Layer().prop.visible = block != Block::Hidden;
            page.Layer().prop.locked = block == Block::Locked;
            page.system.busy = block == Block::Busy;
            FillRectCommand(page.context, NRECT(10, 20, 30, 40), 0xff000000);
            const std::string what = "kind " + std::to_string(int(kind)) + " block " + std::to_string(int(block));
            EXPECT_EQ(ContentCount(page.Layer()), 0) << what;
            EXPECT_EQ(page.undo.GetCount(), 0) << what;
            // A refused command must not use up an object number either.
            EXPECT_EQ(page.Layer().vectorCount, 0) << what;
            EXPECT_FALSE(page.doc.modified) << what;
            EXPECT_TRUE(page.doc.dirtyRect.IsNull()) << what;
        }
        // The same page, visible, unlocked and not busy, takes the edit.
        CommandPage page(300, 200, kind);
        FillRectCommand(page.context, NRECT(10, 20, 30, 40), 0xff000000);
        // The rectangle ends before x 40 and y 60 and fits in one tile; on the vector layer the 1
        // is the added object.
        EXPECT_EQ(ContentCount(page.Layer()), 1) << "kind " << int(kind);
        EXPECT_EQ(page.undo.GetCount(), 1) << "kind " << int(kind);
    }
}

TEST(EditFrame, RefusesWithoutAnActiveLayerOrUndoStore)
{
    CommandPage page(300, 200, TLayerKind::Bits32);
    page.context.undo = nullptr;
    EXPECT_FALSE(CEditFrame(page.context, CEditFrame::Scope::Layer));
    // Put back so that the next refusal can only come from the missing layer.
    page.context.undo = &page.undo;

    page.doc.Reset(300, 200);
    // From here page.Layer() must not be called, since it dereferences this null pointer.
    ASSERT_EQ(page.doc.GetActiveLayer(), nullptr);
    FillRectCommand(page.context, NRECT(10, 20, 30, 40), 0xff000000);
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_FALSE(page.doc.modified);
}

TEST(EditFrame, SelectionCommandsSkipTheLayerTestButNotTheBusyFlag)
{
    CommandPage page(300, 200, TLayerKind::Bits8);
    // Both states would refuse a Layer frame, so an accepted frame shows that Selection scope
    // ignores them.
    page.Layer().prop.visible = false;
    page.Layer().prop.locked = true;
    {
        CEditFrame frame(page.context, CEditFrame::Scope::Selection);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame.Layer(), nullptr);
        EXPECT_EQ(frame.Selection(), page.doc.GetActiveSelection());
        PaintCoverage(page.SelectionMask(), NRECT(5, 6, 7, 8), 255);
        // The recorded rectangle has to cover what was painted, here x 5 to 11 and y 6 to 13.
        frame.RecordSelection(NRECT(0, 0, 128, 128), "Select (+Rect)");
    }
    const TUndoData* step = page.undo.PeekUndo();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->caption, "Select (+Rect)");
    EXPECT_EQ(step->kind, TUndoKind::UndoSelection);

    page.system.busy = true;
    EXPECT_FALSE(CEditFrame(page.context, CEditFrame::Scope::Selection));
}

// Counts what the progress functions ask of the window.
class CountingProgress final : public ProgressWindow {
public:
    void StartRun() override { ++runs; }
    // Keeps the last value set; hiding the window does not clear it.
    void SetCancelEnabled(bool enabled) override { cancellable = enabled; }
    void ShowProgress() override { visible = true; }
    void HideProgress() override
    {
        visible = false;
        ++hidden;
    }
    bool IsProgressVisible() const override { return visible; }
    bool Report(TProgressInfo) override { return true; }
    void PumpMessages() override { }

    int runs = 0;
    int hidden = 0;
    bool cancellable = false;
    bool visible = false;
};

// Declare it before the page and the frames, so that it is destroyed after them and a closing
// frame still finds its window. The destructor also runs when an ASSERT leaves the test early, so
// no pointer to the dead window stays installed.
struct InstalledProgress {
    CountingProgress window;
    InstalledProgress() { SetProgressWindow(&window); }
    ~InstalledProgress() { SetProgressWindow(nullptr); }
};

// Busy flag and window are taken by the constructor and released as the frame goes out of scope,
// so the frames sit in inner blocks and the checks follow the closing brace.
TEST(EditFrame, LongCommandsHoldBusyFlagAndProgressUntilTheFrameGoesOnEveryPath)
{
    InstalledProgress progress;
    CommandPage page(300, 200, TLayerKind::Bits32);
    {
        CEditFrame frame(page.context, CEditFrame::Scope::Layer, CEditFrame::Length::Long);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(page.system.busy);
        EXPECT_EQ(progress.window.runs, 1);
        EXPECT_TRUE(progress.window.cancellable);
        // A second command meanwhile is refused.
        EXPECT_FALSE(CEditFrame(page.context, CEditFrame::Scope::Layer));
    }
    EXPECT_FALSE(page.system.busy);
    EXPECT_EQ(progress.window.hidden, 1);

    // Leaving by an exception releases both as well.
    EXPECT_THROW(
        {
            CEditFrame frame(page.context, CEditFrame::Scope::Layer, CEditFrame::Length::Long);
            throw std::runtime_error("stopped");
        },
        std::runtime_error);
    EXPECT_FALSE(page.system.busy);
    // One run from the first block and one from the throwing block; the refused second command
    // added none.
    EXPECT_EQ(progress.window.runs, 2);
    EXPECT_EQ(progress.window.hidden, 2);

    // A refused long command opens nothing, and short ones never do.
    page.Layer().prop.locked = true;
    EXPECT_FALSE(CEditFrame(page.context, CEditFrame::Scope::Layer, CEditFrame::Length::Long));
    page.Layer().prop.locked = false;
    // This temporary frame is gone at the end of the statement, before the checks below.
    EXPECT_TRUE(CEditFrame(page.context, CEditFrame::Scope::Layer));
    EXPECT_EQ(progress.window.runs, 2);
    EXPECT_FALSE(page.system.busy);
}

TEST(EditFrame, NewVectorObjectIsNumberedFromTheLayersCounterAndRecorded)
{
    CommandPage page(300, 200, TLayerKind::Vector);
    CMangaLayer& layer = page.Layer();
    // Two objects, the first current: the new one goes between them.
    page.doc.AddVectorObject(&layer, 0)->prop.name = "a";
    page.doc.AddVectorObject(&layer, 1)->prop.name = "b";
    layer.vectors.objects.SetCurrent(0);
    // Differs from the object count on purpose: the name must use 3 + 1 = 4, where counting the
    // two objects would give 3.
    layer.vectorCount = 3;

    FillRectCommand(page.context, NRECT(10, 20, 30, 40), 0xff000000);
    ASSERT_EQ(layer.vectors.objects.GetCount(), 3);
    // Index 1 is right after the current object, and "b" moves up to 2.
    EXPECT_EQ(layer.vectors.objects.Get(1)->prop.name, "4 矩形");
    EXPECT_EQ(layer.vectors.objects.Get(2)->prop.name, "b");
    EXPECT_EQ(layer.vectorCount, 4);
    const TUndoData* step = page.undo.PeekUndo();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->kind, TUndoKind::UndoVectorAdd);
    EXPECT_EQ(step->caption, "Add (Rect)");
    // The undo step carries the index at which the object was inserted.
    EXPECT_EQ(step->number2, 1);
    EXPECT_TRUE(page.doc.modified);
    // Adding an object dirties the whole page, not just the 30 by 40 rectangle.
    EXPECT_EQ(page.doc.dirtyRect, NRECT(0, 0, 300, 200));
}

TEST(EditFrame, FullVectorLayerGetsNoObjectAndNoRecord)
{
    CommandPage page(300, 200, TLayerKind::Vector);
    CMangaLayer& layer = page.Layer();
    for (int32_t i = 0; i < CMangaLayer::kMaxVectors; ++i)
        ASSERT_NE(page.doc.AddVectorObject(&layer, i), nullptr);
    // A known counter value, so that a number taken before the layer turned out to be full would
    // show.
    layer.vectorCount = 1024;

    FillRectCommand(page.context, NRECT(10, 20, 30, 40), 0xff000000);
    EXPECT_EQ(layer.vectors.objects.GetCount(), CMangaLayer::kMaxVectors);
    EXPECT_EQ(layer.vectorCount, 1024);
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_FALSE(page.doc.modified);
}

// Calls FillMask directly, since FillRectCommand would branch to AddVectorObject on this layer.
// The frame itself is granted; the null rectangle reports that nothing was painted.
TEST(EditFrame, RasterFillOfAVectorLayerThroughTheFrameChangesNothing)
{
    CommandPage page(300, 200, TLayerKind::Vector);
    CEditFrame frame(page.context, CEditFrame::Scope::Layer);
    ASSERT_TRUE(frame);
    CoverageMask mask(page.doc, NRECT(0, 0, 50, 50), 255);
    EXPECT_TRUE(frame.FillMask(0xff000000, mask.tiles, "Fill (Rect)").IsNull());
    EXPECT_EQ(page.undo.GetCount(), 0);
}

} // namespace
} // namespace kiln
