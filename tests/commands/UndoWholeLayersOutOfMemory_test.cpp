// Undo and redo of the steps that restore whole layers (a layer turn, a
// move of vector objects, a pair of layers, a deleted layer, a merge down,
// a canvas size) when memory runs out, over one table: each row runs with
// the heap granting only so many more pixel buffers. The step is then
// whole (the page, the restored layers' levels and histograms, and the
// history exactly as an unlimited run leaves them) or not taken at all
// (the page, its modified state and its history exactly as before, the
// step still there to be tried again), and the refusal is noted for the
// caller. A redo that hands back the layers its undo kept asks for no
// pixel buffer at all.
//
// The twin of an undone whole-layer step keeps the very layer the undo
// replaced while it takes at most the moved-twin limit (pixels and levels),
// counts it in its size, and redo hands that layer back; a bigger one is
// packed and redo makes its layer anew, with the same pixels. The same for
// the merged layer of an undone merge down.
#include "commands/DocCanvasSize.h"
#include "commands/DocRotate.h"
#include "commands/layers/LayerStack.h"
#include "commands/objects/VectorObjectEdits.h"

#include "commands/CommandPage.h"
#include "commands/PaperColourInk.h"
#include "commands/SizeDialogStubs.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "image/PixelBufferCounts.h"
#include "support/AnsweringBoxes.h"
#include "support/PageLog.h"
#include "util/FirstRefusal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln {
namespace undo_whole_layers {
namespace {

// 300 x 200 (3 x 2 tiles): a 32-bit paper whose every pixel differs from
// its neighbours; a 32-bit colour layer moved by (-7, 4) at 150 of 255
// with pixels in four tiles; an 8-bit ink layer; a vector layer of two
// rectangles, the second selected. The colour layer is active.
struct WholeLayersPage : CommandPage {
    // The canvas size asks before it cuts the page.
    test::AnsweringBoxes boxes { kResultOk };

    WholeLayersPage()
        : CommandPage(300, 200, TLayerKind::Bits32)
    {
        SetMessageBoxBackend(&boxes);
        CMangaLayer& ink = AddPaperColourAndInk(doc);
        PaintCoverage(ink.pixels8, NRECT(150, 20, 60, 130), 170);
        CMangaLayer& frames = *doc.AddVectorLayer(nullptr);
        frames.SetName("Frames");
        doc.AddVectorObject(&frames, 0)->SetRect(10, 12, 90, 70);
        doc.AddVectorObject(&frames, 1)->SetRect(130, 40, 60, 110);
        frames.vectors.SelectOnly(1);
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            doc.GetLayer(i)->UpdateAllCaches();
        doc.GetLayer(0)->UpdateHistogram();
        doc.GetLayer(1)->UpdateHistogram();
        ink.UpdateHistogram();
        doc.SetActiveLayer(1);
        doc.modified = false;
    }
    ~WholeLayersPage() { SetMessageBoxBackend(nullptr); }
    void Step(int mode)
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(mode, doc, undo, display);
    }
};

// The sum of a tiled image's pixels, tile by tile.
template <class Tiles> uint64_t TilesSum(const Tiles* tiles)
{
    uint64_t sum = 0;
    if (!tiles)
        return sum;
    for (int32_t y = 0; y < tiles->Height(); ++y)
        for (int32_t x = 0; x < tiles->Width(); ++x)
            sum = sum * 31 + tiles->GetPixel(x, y);
    return sum;
}

// What a user could tell apart (PageLog), the levels and histograms the
// restored layers show, whether the page counts as modified, and the
// history with the steps on either side of it.
std::string PageState(const WholeLayersPage& page)
{
    const CMangaEngine& doc = page.doc;
    std::string text = PageLog(doc);
    for (int32_t i = 0; i < doc.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *doc.GetLayer(i);
        layer.SettleHistogram();
        uint64_t counts = 0;
        for (const uint32_t count : layer.valueHistogram)
            counts = counts * 31 + count;
        text += "layer " + std::to_string(i) + " level2 " + std::to_string(TilesSum(layer.mipmap32.Level(2))) + " "
            + std::to_string(TilesSum(layer.mipmap8.Level(2))) + " histogram " + std::to_string(counts) + "\n";
    }
    const CMangaUndo& undo = page.undo;
    const TUndoData* back = undo.PeekUndo();
    const TUndoData* ahead = undo.PeekRedo();
    text += std::string("modified ") + (doc.modified ? "yes" : "no") + " history " + std::to_string(undo.GetCount())
        + " offset " + std::to_string(undo.GetOffset()) + " at " + std::to_string(undo.GetPosition()) + " changes "
        + std::to_string(undo.changeCount) + " undo '" + (back ? back->caption : "") + "' redo '"
        + (ahead ? ahead->caption : "") + "'\n";
    return text;
}

struct WholeLayersRow {
    const char* name;
    // Run without a limit before the row's step, to reach the state it
    // starts from.
    std::function<void(WholeLayersPage&)> before;
    std::function<void(WholeLayersPage&)> step;
    // The step hands back layers its undo kept: it asks for no pixel
    // buffer, so no limit can stop it.
    bool kept = false;
};

void TurnLayer(WholeLayersPage& page)
{
    DocRotateLayer90(page.context, 0);
}
// The selected rectangle moved on the vector layer, recorded as the whole
// layer, as the object commands record their edits.
void MoveObject(WholeLayersPage& page)
{
    page.doc.SetActiveLayer(3);
    EditVectorLayer(page.context, "Move Vector",
        [](CMangaEngine&, CMangaLayer& layer) { layer.vectors.objects.Get(1)->Move(23, -9); });
}
// The colour and ink layers recorded as a pair, then both painted.
void PaintPair(WholeLayersPage& page)
{
    CMangaLayer& colour = *page.doc.GetLayer(1);
    CMangaLayer& ink = *page.doc.GetLayer(2);
    page.undo.PushLayerPair(colour, ink, 1, 2, "Pair");
    PaintCoverage(ink.pixels8, NRECT(5, 150, 120, 30), 60);
    colour.pixels32.SetPixel(211, 3, 0xFF102030u);
    colour.UpdateAllCaches();
    ink.UpdateAllCaches();
    colour.UpdateHistogram();
    ink.UpdateHistogram();
}
void DeleteLayer(WholeLayersPage& page)
{
    LayerDelete(page.context);
}
void MergeDown(WholeLayersPage& page)
{
    LayerCombine(page.context);
}
void CanvasSize(WholeLayersPage& page)
{
    CanvasSizeStub dialog(263, 331, 5);
    DocResize(page.context, dialog, nullptr);
}
void Undo(WholeLayersPage& page)
{
    page.Step(0);
}
void Redo(WholeLayersPage& page)
{
    page.Step(1);
}
// The edit, then its undo.
std::function<void(WholeLayersPage&)> Undone(void (*edit)(WholeLayersPage&))
{
    return [edit](WholeLayersPage& page) { edit(page), Undo(page); };
}
// The same with every twin packed, as for layers too big to keep: redo
// makes its layers from the twin, or merges again.
std::function<void(WholeLayersPage&)> UndonePacked(void (*edit)(WholeLayersPage&))
{
    return [edit](WholeLayersPage& page) { page.undo.SetMovedTwinLimit(0), edit(page), Undo(page); };
}

const std::vector<WholeLayersRow>& Rows()
{
    static const std::vector<WholeLayersRow> rows = {
        { "UndoLayerTurn", TurnLayer, Undo },
        { "RedoLayerTurn", Undone(TurnLayer), Redo, true },
        { "RedoLayerTurnPacked", UndonePacked(TurnLayer), Redo },
        { "UndoObjectMove", MoveObject, Undo },
        { "RedoObjectMove", Undone(MoveObject), Redo, true },
        { "RedoObjectMovePacked", UndonePacked(MoveObject), Redo },
        { "UndoLayerPair", PaintPair, Undo },
        { "RedoLayerPair", Undone(PaintPair), Redo, true },
        { "RedoLayerPairPacked", UndonePacked(PaintPair), Redo },
        { "UndoLayerDelete", DeleteLayer, Undo },
        { "UndoMergeDown", MergeDown, Undo },
        { "RedoMergeDown", Undone(MergeDown), Redo, true },
        { "UndoCanvasSize", CanvasSize, Undo },
        { "RedoCanvasSize", Undone(CanvasSize), Redo },
    };
    return rows;
}

class UndoWholeLayersOutOfMemory : public ::testing::TestWithParam<size_t> { };

TEST_P(UndoWholeLayersOutOfMemory, StepIsWholeOrStaysWhereItWas)
{
    const WholeLayersRow& row = Rows()[GetParam()];
    const SteppedClock clock;
    std::string done;
    {
        WholeLayersPage page;
        row.before(page);
        const std::string start = PageState(page);
        row.step(page);
        done = PageState(page);
        ASSERT_NE(done, start) << row.name << ": the unlimited step changes the page";
    }
    int refusals = 0;
    for (const int64_t buffers : { 0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377 }) {
        const std::string label = std::string(row.name) + " buffers " + std::to_string(buffers);
        WholeLayersPage page;
        row.before(page);
        const std::string start = PageState(page);
        bool refused = false;
        const int64_t attempts = PixelBufferAttempts();
        {
            const CFirstRefusalScope scope;
            SetPixelBufferCountLimit(buffers);
            row.step(page);
            refused = BufferRefusedInScope();
            SetPixelBufferCountLimit(-1);
        }
        if (row.kept) {
            EXPECT_EQ(PixelBufferAttempts(), attempts) << label << ": a kept layer is handed back as it is";
        }
        // A refusal met only once the restored layers were in (the active
        // layer's stroke images sized anew) leaves the step taken.
        const std::string after = PageState(page);
        if (refused && after != done)
            EXPECT_EQ(after, start) << label << " (refused)";
        else
            EXPECT_EQ(after, done) << label << (refused ? " (refused once whole)" : " (whole)");
        if (refused && after == start) {
            ++refusals;
            // The step stayed where it was, to be taken once memory is back.
            row.step(page);
            EXPECT_EQ(PageState(page), done) << label << " then unlimited";
        }
    }
    // The limits reach into the step: the first refuses at once, the
    // widest lets it through.
    if (!row.kept) {
        EXPECT_GE(refusals, 2) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UndoWholeLayersOutOfMemory, ::testing::Range(size_t { 0 }, Rows().size()),
    [](const ::testing::TestParamInfo<size_t>& info) { return std::string(Rows()[info.param].name); });

// 300 x 200: a 32-bit base with a dot, and above it a 32-bit layer at
// (5, -3) with a diagonal of colours, the upper one active.
struct KeptPage : CommandPage {
    SilentUndoDisplay display;

    KeptPage()
        : CommandPage(300, 200, TLayerKind::Bits32)
    {
        doc.GetLayer(0)->pixels32.SetPixel(250, 20, 0xFF0A0B0Cu);
        CMangaLayer& upper = *doc.AddLayer32(nullptr);
        upper.prop.ofsx = 5;
        upper.prop.ofsy = -3;
        for (int32_t i = 0; i < 150; ++i)
            upper.pixels32.SetPixel(i * 2, i, 0xC0102030u + uint32_t(i));
        for (int32_t i = 0; i < 2; ++i)
            doc.GetLayer(i)->UpdateAllCaches();
    }
    void Step(int mode) { ExecuteUndoRedo(mode, doc, undo, display); }
};

enum class Edit { Layer, Merge };

struct KeptRow {
    const char* name;
    Edit edit;
    // Every twin packed (a limit of 0), or the limit this many bytes above
    // those of the layer the undo replaces.
    bool packAll;
    int64_t over;
    bool kept;
};

class UndoKeptLayers : public ::testing::TestWithParam<KeptRow> { };

TEST_P(UndoKeptLayers, RedoHandsBackTheKeptLayerOrMakesItAnew)
{
    const KeptRow& row = GetParam();
    KeptPage page;
    CMangaEngine& doc = page.doc;
    // The layer the undo replaces, at its index after the edit, and a pixel
    // the edit changed there.
    int32_t index = 1;
    int32_t x = 31;
    int32_t y = 170;
    if (row.edit == Edit::Layer) {
        CMangaLayer& upper = *doc.GetLayer(1);
        page.undo.PushLayer(upper, 1, "Layer (Rotate)");
        upper.pixels32.SetPixel(31, 170, 0xFF405060u);
        upper.prop.alpha = 141;
        upper.UpdateAllCaches();
    } else {
        page.undo.PushLayerCombine(*doc.GetLayer(1), 1, *doc.GetLayer(0), 0, "Layer (Combine)");
        ASSERT_TRUE(doc.MergeDown(1));
        // Where the upper layer's (40, 20) landed.
        index = 0;
        x = 45;
        y = 17;
    }
    const CMangaLayer* edited = doc.GetLayer(index);
    const uint32_t pixel = edited->pixels32.GetPixel(x, y);
    const uint32_t dot = edited->pixels32.GetPixel(250, 20);
    const uint8_t alpha = edited->prop.alpha;
    const int64_t bytes = edited->GetMemorySize();
    page.undo.SetMovedTwinLimit(row.packAll ? 0 : bytes + row.over);

    page.Step(0);
    ASSERT_EQ(doc.GetLayerCount(), 2) << row.name;
    EXPECT_NE(doc.GetLayer(index)->pixels32.GetPixel(x, y), pixel) << row.name << ": undone";
    const TUndoData* twin = page.undo.PeekRedo();
    ASSERT_NE(twin, nullptr);
    const bool kept = twin->layerSnapshot && twin->layerSnapshot->IsKept();
    EXPECT_EQ(kept, row.kept) << row.name;
    if (kept) {
        EXPECT_EQ(CMangaUndo::GetRecordSize(*twin), bytes) << row.name << ": the budget counts the kept layer";
    }

    // A kept layer comes back as it is: no pixel buffer is asked for (its
    // address could not tell, the heap may give a new layer the old one's).
    const int64_t attempts = PixelBufferAttempts();
    page.Step(1);
    EXPECT_EQ(PixelBufferAttempts() == attempts, row.kept) << row.name << ": the layer handed back as it was";
    ASSERT_EQ(doc.GetLayerCount(), row.edit == Edit::Merge ? 1 : 2) << row.name;
    const CMangaLayer& redone = *doc.GetLayer(index);
    EXPECT_EQ(redone.pixels32.GetPixel(x, y), pixel) << row.name;
    EXPECT_EQ(redone.pixels32.GetPixel(250, 20), dot) << row.name;
    EXPECT_EQ(redone.prop.alpha, alpha) << row.name;
    EXPECT_EQ(doc.GetActiveLayerIndex(), index) << row.name;

    // Undone again, the step is whole once more: the record is unchanged.
    page.Step(0);
    EXPECT_EQ(doc.GetLayerCount(), 2) << row.name;
    EXPECT_NE(doc.GetLayer(index)->pixels32.GetPixel(x, y), pixel) << row.name;
    EXPECT_EQ(doc.GetLayer(1)->prop.ofsx, 5) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, UndoKeptLayers,
    ::testing::Values(KeptRow { "LayerAtLimit", Edit::Layer, false, 0, true },
        KeptRow { "LayerJustOverLimit", Edit::Layer, false, -1, false },
        KeptRow { "LayerEveryTwinPacked", Edit::Layer, true, 0, false },
        KeptRow { "MergeWithinLimit", Edit::Merge, false, 4096, true },
        KeptRow { "MergeJustOverLimit", Edit::Merge, false, -1, false }),
    [](const ::testing::TestParamInfo<KeptRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace undo_whole_layers
} // namespace kiln
