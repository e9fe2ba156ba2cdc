// The layer-stack and whole-page edits and their undo and redo when memory
// runs out, over one table: each row runs with the heap granting only so
// many more pixel buffers (at several points of the edit), and with the undo
// packer's streams refused. The edit is then whole (the page exactly as an
// unlimited run leaves it) or not at all (the page, its selection and its
// history exactly as before), the refusal is noted for the caller, and no
// progress is shown once memory ran out.
#include "commands/DocCanvasSize.h"
#include "commands/DocRotate.h"
#include "commands/DocScaleLayer.h"
#include "commands/EditLayerFlip.h"
#include "commands/layers/LayerStack.h"

#include "commands/AngleDialogStub.h"
#include "commands/BufferSweep.h"
#include "commands/CommandPage.h"
#include "commands/PaperColourInk.h"
#include "commands/SizeDialogStubs.h"
#include "engine/TUndoData.h"
#include "image/CImageBase.h"
#include "image/CTilePacker.h"
#include "image/PixelBufferCounts.h"
#include "platform/ProgressWindow.h"
#include "support/AnsweringBoxes.h"
#include "support/PageLog.h"
#include "util/FirstRefusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln {
namespace {

// A progress window that counts what it is asked to show once a buffer was
// refused: nothing may be reported or painted then.
class RefusalWatchingProgress final : public ProgressWindow {
public:
    void StartRun() override { }
    void SetCancelEnabled(bool) override { }
    void ShowProgress() override { Note(); }
    void HideProgress() override { }
    bool IsProgressVisible() const override { return true; }
    bool Report(TProgressInfo) override
    {
        ++reports;
        Note();
        return true;
    }
    bool StopPressed() const override { return false; }
    void PumpMessages() override { Note(); }

    void Note()
    {
        if (BufferRefusedInScope())
            ++afterRefusal;
    }
    int reports = 0;
    int afterRefusal = 0;
};

// 300 x 200 (3 x 2 tiles): a 32-bit paper whose every pixel differs from
// its neighbours, a 32-bit colour layer moved by (-7, 4) at 150 of 255
// with pixels in four tiles (active), an 8-bit ink layer on top, a
// selection of state 2, and one step undone in the history (a redo the
// failed edits must keep).
struct MemoryPage : CommandPage {
    test::AnsweringBoxes boxes { kResultOk };
    RefusalWatchingProgress progress;

    MemoryPage()
        : CommandPage(300, 200, TLayerKind::Bits32)
    {
        SetMessageBoxBackend(&boxes);
        SetProgressWindow(&progress);
        CMangaLayer& ink = AddPaperColourAndInk(doc);
        ink.prop.ofsx = 3;
        ink.prop.ofsy = 5;
        ink.pixels8.SetPixel(40, 70, 200);
        ink.pixels8.SetPixel(210, 150, 90);
        doc.GetLayer(0)->UpdateHistogram();
        doc.GetLayer(1)->UpdateHistogram();
        ink.UpdateHistogram();
        CMangaSelect& selection = *doc.GetActiveSelection();
        PaintCoverage(selection.mask, NRECT(21, 33, 151, 92), 255);
        selection.state = 2;
        selection.UpdateRect(21, 33, 151, 92);
        doc.SetActiveLayer(1);
        undo.PushLayerProp(2, ink.prop, "Layer Property");
        ink.prop.alpha = 77;
        Step(0);
        doc.modified = false;
    }
    ~MemoryPage()
    {
        SetProgressWindow(nullptr);
        SetMessageBoxBackend(nullptr);
    }
    void Step(int mode)
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(mode, doc, undo, display);
    }
};

// What a user could tell apart: the layers (PageLog), the canvas, the
// selection, and the history with the steps on either side of it.
std::string PageState(const MemoryPage& page)
{
    const CMangaEngine& doc = page.doc;
    std::string text = PageLog(doc);
    text += "canvas " + std::to_string(doc.width) + "x" + std::to_string(doc.height) + "\n";
    const CMangaSelect& selection = *doc.GetActiveSelection();
    uint64_t sum = 0;
    for (int32_t y = 0; y < selection.mask.Height(); ++y)
        for (int32_t x = 0; x < selection.mask.Width(); ++x)
            sum = sum * 31 + selection.mask.GetPixel(x, y);
    text += "selection " + std::to_string(selection.mask.Width()) + "x" + std::to_string(selection.mask.Height())
        + " state " + std::to_string(selection.state) + " sum " + std::to_string(sum) + "\n";
    const CMangaUndo& undo = page.undo;
    const TUndoData* back = undo.PeekUndo();
    const TUndoData* ahead = undo.PeekRedo();
    text += "history " + std::to_string(undo.GetCount()) + " offset " + std::to_string(undo.GetOffset()) + " at "
        + std::to_string(undo.GetPosition()) + " changes " + std::to_string(undo.changeCount) + " undo '"
        + (back ? back->caption : "") + "' redo '" + (ahead ? ahead->caption : "") + "'\n";
    return text;
}

struct MemoryRow {
    const char* name;
    // Run without a limit before the row's step, to reach the state it
    // starts from.
    std::function<void(MemoryPage&)> before;
    std::function<void(MemoryPage&)> step;
};

void CopyLayer(MemoryPage& page)
{
    LayerCopy(page.context);
}
void MergeDown(MemoryPage& page)
{
    LayerCombine(page.context);
}
void ImageSize(MemoryPage& page)
{
    ImageSizeStub dialog(451, 262, "350");
    DocResample(page.context, dialog, nullptr);
}
void CanvasSize(MemoryPage& page)
{
    CanvasSizeStub dialog(263, 331, 5);
    DocResize(page.context, dialog, nullptr);
}
void TurnRight(MemoryPage& page)
{
    RotateCanvas(page.context, 0);
}
// A stroke's step over four tiles of the colour layer, its record and the
// twin of its undo packed at once (no plain copies, no moved tiles).
void Stroke(MemoryPage& page)
{
    page.undo.SetPlainRecordLimit(0);
    page.undo.SetMovedTwinLimit(0);
    CMangaLayer& colour = *page.doc.GetLayer(1);
    const NRECT rect(100, 60, 70, 90);
    page.undo.PushPixels32(colour.pixels32, rect, 1, "Pen");
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
        colour.pixels32.SetPixel(100 + (y * 7) % 70, y, 0xE0104080u + uint32_t(y));
}
void Nothing(MemoryPage&) { }
void Undo(MemoryPage& page)
{
    page.Step(0);
}
void Redo(MemoryPage& page)
{
    page.Step(1);
}

const std::vector<MemoryRow>& Rows()
{
    static const std::vector<MemoryRow> rows = {
        { "LayerCopy", Nothing, CopyLayer },
        { "MergeDown", Nothing, MergeDown },
        { "ImageSize", Nothing, ImageSize },
        { "CanvasSize", Nothing, CanvasSize },
        { "Rotate", Nothing, TurnRight },
        { "UndoMergeDown", MergeDown, Undo },
        // The merged layer packed, not kept, so that redo merges again.
        { "RedoMergeDown", [](MemoryPage& page) { page.undo.SetMovedTwinLimit(0), MergeDown(page), Undo(page); },
            Redo },
        { "UndoLayerCopy", CopyLayer, Undo },
        { "RedoLayerCopy", [](MemoryPage& page) { CopyLayer(page), Undo(page); }, Redo },
        { "UndoImageSize", ImageSize, Undo },
        { "RedoImageSize", [](MemoryPage& page) { ImageSize(page), Undo(page); }, Redo },
        { "UndoRotate", TurnRight, Undo },
        { "RedoCanvasSize", [](MemoryPage& page) { CanvasSize(page), Undo(page); }, Redo },
        { "UndoStroke", Stroke, Undo },
        { "RedoStroke", [](MemoryPage& page) { Stroke(page), Undo(page); }, Redo },
    };
    return rows;
}

// One limit: pixel buffers still granted, or undo streams still written
// (-1: no count).
struct Limit {
    int64_t buffers = -1;
    int64_t streams = -1;
};

class PageEditsOutOfMemory : public ::testing::TestWithParam<size_t> { };

TEST_P(PageEditsOutOfMemory, EditIsWholeOrNotAtAll)
{
    const MemoryRow& row = Rows()[GetParam()];
    const SteppedClock clock;
    std::string done;
    int64_t buffers = 0;
    {
        MemoryPage page;
        row.before(page);
        const std::string start = PageState(page);
        const int64_t attempts = PixelBufferAttempts();
        row.step(page);
        buffers = PixelBufferAttempts() - attempts;
        done = PageState(page);
        ASSERT_NE(done, start) << row.name << ": the unlimited step changes the page";
    }
    // Every phase of the step meets a refused buffer in some run, and the
    // undo streams the step writes are refused one by one.
    std::vector<Limit> limits;
    for (const int64_t granted : SweepLimits(buffers))
        limits.push_back({ granted, -1 });
    limits.insert(limits.end(), { { -1, 0 }, { -1, 1 }, { -1, 2 } });
    int refusals = 0;
    for (const Limit& limit : limits) {
        const std::string label = std::string(row.name) + " buffers " + std::to_string(limit.buffers) + " streams "
            + std::to_string(limit.streams);
        MemoryPage page;
        row.before(page);
        const std::string start = PageState(page);
        bool refused = false;
        {
            const CFirstRefusalScope scope;
            SetPixelBufferCountLimit(limit.buffers);
            CTilePacker<CImageTile32>::SetStreamCountLimit(limit.streams);
            row.step(page);
            refused = BufferRefusedInScope();
            SetPixelBufferCountLimit(-1);
            CTilePacker<CImageTile32>::SetStreamCountLimit(-1);
        }
        // A refusal met only once the edit was whole (a snapshot of the
        // selection retaken as the new layer becomes active) leaves it done.
        const std::string after = PageState(page);
        if (refused && after != done)
            EXPECT_EQ(after, start) << label << " (refused)";
        else
            EXPECT_EQ(after, done) << label << (refused ? " (refused once whole)" : " (whole)");
        EXPECT_EQ(page.progress.afterRefusal, 0) << label;
        // The caller says it, once: the command itself shows nothing.
        EXPECT_EQ(std::count(page.boxes.asked.begin(), page.boxes.asked.end(), "可用内存不足。"), 0) << label;
        refusals += refused && after == start ? 1 : 0;
        // The page still takes the step once memory is back.
        if (refused && after == start) {
            row.step(page);
            EXPECT_EQ(PageState(page), done) << label << " then unlimited";
        }
    }
    // The table's limits reach into the step: the first refuses at once,
    // the widest lets it through.
    EXPECT_GE(refusals, 2) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, PageEditsOutOfMemory, ::testing::Range(size_t { 0 }, Rows().size()),
    [](const ::testing::TestParamInfo<size_t>& info) { return std::string(Rows()[info.param].name); });

// The layer panel's turns, angle turn and scale and the whole-layer flips of
// one layer, and the undo and redo of a layer turn's whole-layer record,
// with memory running out at every pixel buffer the step asks for in turn,
// and with the record's streams refused: the step is whole, or the page is
// exactly as before (each layer's pixels and its tiles) with no step.

// PageState with the tiles each layer holds: a layer put back without
// tiles or with extra ones shows.
std::string LayerTurnState(const MemoryPage& page)
{
    std::string text = PageState(page) + "tiles";
    for (int32_t i = 0; i < page.doc.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *page.doc.GetLayer(i);
        text += " " + std::to_string(layer.pixels32.CountTiles() + layer.pixels8.CountTiles())
            + (layer.kind == TLayerKind::Bits1 ? "+" + std::to_string(layer.pixels1.CountTiles()) : "");
    }
    return text + " modified " + std::to_string(page.doc.modified) + "\n";
}

// The ink layer (8-bit) active instead of the colour layer.
void InkActive(MemoryPage& page)
{
    page.doc.SetActiveLayer(2);
}
// No selection, so that a flip takes the whole layer.
void NoSelection(MemoryPage& page)
{
    CMangaSelect& selection = *page.doc.GetActiveSelection();
    selection.mask.FreeTiles();
    selection.state = 0;
}
void LayerRight(MemoryPage& page)
{
    DocRotateLayer90(page.context, 0);
}

const std::vector<MemoryRow>& LayerTurnRows()
{
    static const std::vector<MemoryRow> rows = {
        { "LayerRight", Nothing, LayerRight },
        { "LayerHalfInk", InkActive, [](MemoryPage& page) { DocRotateLayer90(page.context, 2); } },
        { "LayerAngle", Nothing,
            [](MemoryPage& page) {
                AngleDialogStub dialog(0.41, true);
                DocRotateLayerAngle(page.context, dialog);
            } },
        { "LayerScale", Nothing, [](MemoryPage& page) { DocScaleLayer(page.context, 251, 377); } },
        { "LayerScaleInk", InkActive, [](MemoryPage& page) { DocScaleLayer(page.context, 170, 130); } },
        { "LayerMirror", NoSelection, [](MemoryPage& page) { EditLayerMirror(page.context); } },
        { "LayerUpsideDownInk",
            [](MemoryPage& page) {
                NoSelection(page);
                InkActive(page);
            },
            [](MemoryPage& page) { EditLayerUpsideDown(page.context); } },
        { "UndoLayerRight", LayerRight, Undo },
        // The twin packs the turned layer, so the redo has pixels to make
        // (a twin that kept it would ask for none).
        { "RedoLayerRight",
            [](MemoryPage& page) {
                page.undo.SetMovedTwinLimit(0);
                LayerRight(page);
                Undo(page);
            },
            Redo },
    };
    return rows;
}

class LayerTurnsOutOfMemory : public ::testing::TestWithParam<size_t> { };

TEST_P(LayerTurnsOutOfMemory, StepIsWholeOrLeavesTheLayerAsItWas)
{
    const MemoryRow& row = LayerTurnRows()[GetParam()];
    const SteppedClock clock;
    std::string start, done;
    int64_t buffers = 0;
    {
        MemoryPage page;
        row.before(page);
        start = LayerTurnState(page);
        const int64_t attempts = PixelBufferAttempts();
        row.step(page);
        buffers = PixelBufferAttempts() - attempts;
        done = LayerTurnState(page);
        ASSERT_NE(done, start) << row.name << ": the unlimited step changes the page";
    }
    // Every count of buffers until the step first comes out whole (the
    // edit's own buffers), then fewer through its caches; then the streams
    // of the record refused.
    int refusals = 0;
    bool whole = false;
    for (Limit limit { 0, -1 }; limit.streams <= 2;) {
        const std::string label = std::string(row.name) + " buffers " + std::to_string(limit.buffers) + " of "
            + std::to_string(buffers) + " streams " + std::to_string(limit.streams);
        MemoryPage page;
        row.before(page);
        bool refused = false;
        {
            const CFirstRefusalScope scope;
            SetPixelBufferCountLimit(limit.buffers);
            CTilePacker<CImageTile32>::SetStreamCountLimit(limit.streams);
            row.step(page);
            refused = BufferRefusedInScope();
            SetPixelBufferCountLimit(-1);
            CTilePacker<CImageTile32>::SetStreamCountLimit(-1);
        }
        const std::string after = LayerTurnState(page);
        if (refused && after != done)
            EXPECT_EQ(after, start) << label << " (refused)";
        else
            EXPECT_EQ(after, done) << label << (refused ? " (refused once whole)" : " (whole)");
        EXPECT_EQ(page.progress.afterRefusal, 0) << label;
        refusals += refused && after == start ? 1 : 0;
        whole = whole || after == done;
        // The page still takes the step once memory is back.
        if (refused && after == start && limit.buffers <= 0) {
            row.step(page);
            EXPECT_EQ(LayerTurnState(page), done) << label << " then unlimited";
        }
        if (limit.streams >= 0)
            ++limit.streams;
        else if (limit.buffers < buffers - 1)
            limit.buffers = whole ? std::min(buffers - 1, limit.buffers * 3 / 2 + 1) : limit.buffers + 1;
        else
            limit = { -1, 0 };
    }
    EXPECT_GE(refusals, 2) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, LayerTurnsOutOfMemory, ::testing::Range(size_t { 0 }, LayerTurnRows().size()),
    [](const ::testing::TestParamInfo<size_t>& info) { return std::string(LayerTurnRows()[info.param].name); });

} // namespace
} // namespace kiln
