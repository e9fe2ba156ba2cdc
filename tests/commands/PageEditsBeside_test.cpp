// The page-wide edits (image size, canvas size, trim, the page turns and
// mirrors, combining the layers) build the new page beside the old one.
// Swept over every count of pixel buffers the heap still grants, each edit
// is whole or leaves the page exactly as it was: pixels, layers and their
// order, the active layer and selection, the canvas, the history and the
// modified state, with no step recorded. A successful edit asks for no copy
// of the page before it starts.
#include "commands/DocCanvasSize.h"
#include "commands/DocRasterize.h"
#include "commands/DocRotate.h"

#include "commands/CommandPage.h"
#include "commands/SizeDialogStubs.h"
#include "engine/TUndoData.h"
#include "image/PixelBufferCounts.h"
#include "platform/ProgressWindow.h"
#include "support/AnsweringBoxes.h"
#include "support/PageLog.h"
#include "util/FirstRefusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Notes the pixel buffers held at the first progress report of an edit,
// which the page turns give before their first layer.
class FirstReportProgress final : public ProgressWindow {
public:
    void StartRun() override { }
    void SetCancelEnabled(bool) override { }
    void ShowProgress() override { }
    void HideProgress() override { }
    bool IsProgressVisible() const override { return true; }
    bool Report(TProgressInfo) override
    {
        if (heldAtFirst < 0)
            heldAtFirst = PixelBuffersHeld();
        return true;
    }
    bool StopPressed() const override { return false; }
    void PumpMessages() override { }
    int64_t heldAtFirst = -1;
};

class BesideCombine final : public IRasterizeOptionDialog {
public:
    bool Execute(TRasterizeRequest&) override { return true; }
};

// 300 x 200 (3 x 2 tiles): a 32-bit paper of all different pixels, an
// 8-bit ink layer moved by (5, -3) with a few grey dots, a 1-bit layer
// moved by (-130, 9) reaching past the canvas, a hidden 32-bit colour
// layer at 90 of 255 (active), two stored selections (the second active,
// a soft-edged shape), one step in the history and one undone.
struct BesidePage : CommandPage {
    test::AnsweringBoxes boxes { kResultOk };
    FirstReportProgress progress;

    BesidePage()
        : CommandPage(300, 200, TLayerKind::Bits32)
    {
        SetMessageBoxBackend(&boxes);
        SetProgressWindow(&progress);
        CMangaLayer& paper = *doc.GetLayer(0);
        paper.SetName("Paper");
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 300; ++x)
                paper.pixels32.SetPixel(x, y, 0xFF000000u | (uint32_t(x * 13 + y * 317) * 2246822519u >> 8));
        CMangaLayer& ink = *doc.AddLayer8(nullptr);
        ink.SetName("Ink");
        ink.prop.ofsx = 5;
        ink.prop.ofsy = -3;
        for (int32_t i = 0; i < 40; ++i)
            ink.pixels8.SetPixel(7 + i * 7, 11 + i * 4, static_cast<uint8_t>(60 + i * 4));
        CMangaLayer& bits = *doc.AddLayer1(nullptr);
        bits.SetName("Bits");
        bits.pixels1.Resize(430, 200);
        bits.prop.ofsx = -130;
        bits.prop.ofsy = 9;
        for (int32_t x = 100; x < 400; x += 3)
            bits.pixels1.SetPixel(x, 150 - x / 4, 1);
        CMangaLayer& colour = *doc.AddLayer32(nullptr);
        colour.SetName("Colour");
        colour.prop.alpha = 90;
        colour.prop.visible = false;
        for (int32_t i = 0; i < 50; ++i)
            colour.pixels32.SetPixel(250 - i * 4, 20 + i * 3, 0xA0804020u + uint32_t(i));
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            doc.GetLayer(i)->UpdateAllCaches();
        PaintCoverage(doc.GetActiveSelection()->mask, NRECT(30, 40, 50, 20), 255);
        doc.GetActiveSelection()->state = 1;
        int32_t second = 0;
        CMangaSelect& shape = *doc.AddSelection(&second);
        PaintCoverage(shape.mask, NRECT(131, 17, 97, 141), 200);
        PaintCoverage(shape.mask, NRECT(140, 30, 20, 50), 255);
        shape.state = 2;
        shape.UpdateRect(131, 17, 97, 141);
        doc.selections.SetActive(second);
        doc.SetActiveLayer(3);
        undo.PushLayerProp(1, ink.prop, "Layer Property");
        ink.prop.alpha = 201;
        undo.PushLayerProp(2, bits.prop, "Layer Property");
        bits.prop.alpha = 33;
        Step(0);
    }
    ~BesidePage()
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

// What a user could tell apart: the layers, the canvas, the stored
// selections and which is active, the history, and whether the page counts
// as changed.
std::string BesideState(const BesidePage& page)
{
    const CMangaEngine& doc = page.doc;
    std::string text = PageLog(doc);
    text += "canvas " + std::to_string(doc.width) + "x" + std::to_string(doc.height) + " dpi "
        + std::to_string(doc.GetDPI()) + " active layer " + std::to_string(doc.GetActiveLayerIndex()) + " selection "
        + std::to_string(doc.selections.objects.GetCurrentIndex()) + "\n";
    for (int32_t j = 0; j < doc.selections.objects.GetCount(); ++j) {
        const CMangaSelect& selection = *doc.selections.objects.Get(j);
        uint64_t sum = 0;
        for (int32_t y = 0; y < selection.mask.Height(); ++y)
            for (int32_t x = 0; x < selection.mask.Width(); ++x)
                sum = sum * 31 + selection.mask.GetPixel(x, y);
        text += "selection " + std::to_string(selection.mask.Width()) + "x" + std::to_string(selection.mask.Height())
            + " state " + std::to_string(selection.state) + " sum " + std::to_string(sum) + "\n";
    }
    const CMangaUndo& undo = page.undo;
    const TUndoData* back = undo.PeekUndo();
    const TUndoData* ahead = undo.PeekRedo();
    text += "history " + std::to_string(undo.GetCount()) + " offset " + std::to_string(undo.GetOffset()) + " undo '"
        + (back ? back->caption : "") + "' redo '" + (ahead ? ahead->caption : "") + "' clean "
        + (undo.IsClean() ? "yes" : "no") + " modified " + (doc.modified ? "yes" : "no") + "\n";
    return text;
}

struct BesideRow {
    const char* name;
    void (*step)(BesidePage&);
};

const BesideRow kBesideRows[] = {
    { "ImageSize",
        [](BesidePage& page) {
            ImageSizeStub dialog(377, 141, "410");
            DocResample(page.context, dialog, nullptr);
        } },
    { "CanvasSize",
        [](BesidePage& page) {
            CanvasSizeStub dialog(171, 293, 7);
            DocResize(page.context, dialog, nullptr);
        } },
    { "Trim", [](BesidePage& page) { DocTrimToSelection(page.context); } },
    { "TurnRight", [](BesidePage& page) { RotateCanvas(page.context, 0); } },
    { "HalfTurn", [](BesidePage& page) { RotateCanvas(page.context, 4); } },
    { "Mirror", [](BesidePage& page) { RotateCanvas(page.context, 2); } },
    { "CombineLayers",
        [](BesidePage& page) {
            BesideCombine dialog;
            DocCombineLayers(page.context, dialog);
        } },
};

// BesideSaved just now (clean, not modified), or changed since the save.
enum class BesideSaved { Now, ChangedSince };

void MarkBesideSaved(BesidePage& page, BesideSaved saved)
{
    page.undo.MarkClean();
    page.doc.modified = false;
    if (saved == BesideSaved::ChangedSince) {
        page.undo.MarkUnrecordedChange();
        page.doc.modified = true;
    }
}

class PageEditsBeside : public ::testing::TestWithParam<size_t> { };

TEST_P(PageEditsBeside, EditIsWholeOrThePageAsItWas)
{
    const BesideRow& row = kBesideRows[GetParam()];
    const SteppedClock clock;
    for (const BesideSaved saved : { BesideSaved::Now, BesideSaved::ChangedSince }) {
        std::string done;
        int64_t asked = 0;
        {
            BesidePage page;
            MarkBesideSaved(page, saved);
            const std::string start = BesideState(page);
            const int64_t before = PixelBufferAttempts();
            row.step(page);
            asked = PixelBufferAttempts() - before;
            done = BesideState(page);
            ASSERT_NE(done, start) << row.name << ": the unlimited edit changes the page";
        }
        // Every count from none to all the edit asks for, in steps small
        // enough to land in each phase of it.
        const int64_t stride = std::max<int64_t>(1, asked / 12);
        int refusals = 0;
        for (int64_t limit = 0; limit <= asked; limit += stride) {
            const std::string label = std::string(row.name) + " buffers " + std::to_string(limit)
                + (saved == BesideSaved::Now ? " saved" : " changed");
            BesidePage page;
            MarkBesideSaved(page, saved);
            const std::string start = BesideState(page);
            bool refused = false;
            {
                const CFirstRefusalScope scope;
                SetPixelBufferCountLimit(limit);
                row.step(page);
                refused = BufferRefusedInScope();
                SetPixelBufferCountLimit(-1);
            }
            const std::string after = BesideState(page);
            if (refused && after != done)
                EXPECT_EQ(after, start) << label << " (refused)";
            else
                EXPECT_EQ(after, done) << label;
            refusals += refused && after == start ? 1 : 0;
        }
        EXPECT_GE(refusals, 3) << row.name << ": the sweep reaches into the edit";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PageEditsBeside, ::testing::Range(size_t { 0 }, std::size(kBesideRows)),
    [](const ::testing::TestParamInfo<size_t>& info) { return std::string(kBesideRows[info.param].name); });

// The page turn's first report comes before its first layer is turned: by
// then only the undo step's record may have been had, not a second page.
TEST(PageEditsBesideMemory, TurnAsksForNoCopyOfThePage)
{
    const SteppedClock clock;
    BesidePage page;
    const int64_t held = PixelBuffersHeld();
    int64_t pageBuffers = 0;
    for (int32_t i = 0; i < page.doc.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *page.doc.GetLayer(i);
        pageBuffers += layer.pixels32.CountTiles() + layer.pixels8.CountTiles() + layer.pixels1.CountTiles();
    }
    ASSERT_TRUE(RotateCanvas(page.context, 4));
    ASSERT_GE(page.progress.heldAtFirst, 0);
    EXPECT_LT(page.progress.heldAtFirst - held, pageBuffers);
}

} // namespace
} // namespace kiln
