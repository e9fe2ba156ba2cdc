// Edits that run out of memory part of the way: each is whole or not at
// all. With the pixel buffers counted out at every point of the edit (or
// the pool's bands made to throw at several), an edit either ends exactly
// as it does with memory to spare or leaves the page, its layers, its
// modified state and the undo list as they were (always when the first
// buffer is refused); after the first refused buffer it asks for no other
// and reports no progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands/AngleDialogStub.h"
#include "commands/ApplyFilter.h"
#include "commands/BufferSweep.h"
#include "commands/CommandPage.h"
#include "commands/DocCanvasSize.h"
#include "commands/DocRotate.h"
#include "commands/DocScaleLayer.h"
#include "commands/EditDivideFrame.h"
#include "commands/EditFillSelected.h"
#include "commands/EditFilterBracket.h"
#include "commands/EditGradation.h"
#include "commands/EditLayerExtend.h"
#include "commands/EditLayerFlip.h"
#include "commands/EditLayerTransform.h"
#include "commands/EditPasteImage.h"
#include "commands/layers/LayerConvert.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "filters/GaussianBlur.h"
#include "filters/Noise.h"
#include "image/CImage32.h"
#include "image/CImageBase.h"
#include "image/PixelBufferCounts.h"
#include "image/TFilterScope.h"
#include "platform/ProgressWindow.h"
#include "support/PageLog.h"
#include "toolstate/CMangaControl.h"
#include "util/FirstRefusal.h"
#include "util/Progress.h"
#include "util/TaskPool.h"
#include "util/TaskPoolFaults.h"
#include "view/TViewPreviewState.h"

namespace kiln {
namespace {

// Two by two tiles: small, so that the sweep of limits stays cheap.
constexpr int32_t kWidth = 256, kHeight = 140;

// A progress window that notes every report and every pump of events made
// after memory was refused: none may be.
class RefusalWatch : public ProgressWindow {
public:
    void StartRun() override { }
    void SetCancelEnabled(bool) override { }
    void ShowProgress() override { }
    void HideProgress() override { }
    bool IsProgressVisible() const override { return true; }
    bool Report(TProgressInfo) override
    {
        ++reports;
        lateReports += BufferRefusedInScope() ? 1 : 0;
        return stopFrom == 0 || reports < stopFrom;
    }
    void PumpMessages() override { latePumps += BufferRefusedInScope() ? 1 : 0; }
    int reports = 0, lateReports = 0, latePumps = 0;
    // The report answered with a stop, and every one after it; 0: none.
    int stopFrom = 0;
};

// Every 128-pixel block of the 32-bit layer different, with partial
// alpha, and a clear box inside a ring of ink round (80..219, 30..109).
void PaintBlocks(CMangaLayer& layer)
{
    for (int32_t y = 0; y < kHeight; y += 3)
        for (int32_t x = 0; x < kWidth; x += 2) {
            const uint32_t block = static_cast<uint32_t>((x / 128) * 7 + (y / 128) * 13);
            layer.pixels32.SetPixel(x, y, 0x80000000u | (block * 0x030507u + static_cast<uint32_t>(x ^ y)));
        }
    for (int32_t x = 74; x < 226; ++x)
        for (int32_t t = 0; t < 6; ++t) {
            layer.pixels32.SetPixel(x, 24 + t, 0xff000000u);
            layer.pixels32.SetPixel(x, 110 + t, 0xff000000u);
        }
    for (int32_t y = 24; y < 116; ++y)
        for (int32_t t = 0; t < 6; ++t) {
            layer.pixels32.SetPixel(74 + t, y, 0xff000000u);
            layer.pixels32.SetPixel(220 + t, y, 0xff000000u);
        }
    // Inside the ring the layer is clear, so the fill makes tiles.
    for (int32_t y = 30; y < 110; ++y)
        for (int32_t x = 80; x < 220; ++x)
            layer.pixels32.SetPixel(x, y, 0);
    layer.pixels32.FreeEmptyTilesInRect(0, 0, kWidth, kHeight);
}

struct EditPage : CommandPage {
    CMangaControl tools;
    // A picture to paste, made before the memory is counted out.
    CImage32 picture;
    EditPage()
        : CommandPage(kWidth, kHeight, TLayerKind::Bits32)
    {
        PaintBlocks(Layer());
        context.control = &tools;
        tools.bucketThreshold = 16;
        // One step already in the history: a failed edit keeps it.
        undo.PushPixels32(Layer().pixels32, NRECT(0, 0, 10, 10), 0, "Before");
        doc.modified = false;
    }
};

// What a user could tell apart: the layers, and the undo list.
std::string PageState(EditPage& page)
{
    std::string text = PageLog(page.doc);
    text += page.doc.modified ? "modified\n" : "unchanged\n";
    text += "undo " + std::to_string(page.undo.GetCount());
    if (const TUndoData* top = page.undo.PeekUndo())
        text += " " + top->caption;
    return text;
}

struct EditCase {
    const char* name;
    std::function<void(EditPage&)> run;
    // What the user did before, with memory to spare (may be empty).
    std::function<void(EditPage&)> prepare;
    // Runs its pixel work in bands on the task pool.
    bool pooled;
};

const std::vector<EditCase>& Edits()
{
    static const std::vector<EditCase> edits = {
        // Radius 40 runs the two separate passes, radius 6 the window pass.
        { "Gaussian blur passes", [](EditPage& p) { ApplyGaussianBlur(p.context, { 40.0 }); }, {}, true },
        { "Gaussian blur window", [](EditPage& p) { ApplyGaussianBlur(p.context, { 6.0 }); }, {}, true },
        { "noise",
            [](EditPage& p) {
                SetNoiseSeed(4711);
                ApplyFilter(p.context, NoiseRun(30.0, 0));
            },
            {}, true },
        { "mosaic", [](EditPage& p) { ApplyMosaic(p.context, 24, 10, 0); }, {}, true },
        { "fill selected", [](EditPage& p) { EditFillSelected(p.context, 0xff3060c0u); }, {}, false },
        { "gradation", [](EditPage& p) { EditGradation(p.context, 13, 18, 245, 130, nullptr); }, {}, false },
        { "paste", [](EditPage& p) { EditPasteImage32(p.context, p.picture, "Paste (32bpp)"); },
            [](EditPage& p) {
                p.picture.Resize(200, 100);
                for (int32_t y = 0; y < 100; ++y)
                    for (int32_t x = 0; x < 200; ++x)
                        *p.picture.PixelPtr(x, y) = 0xc0000000u | static_cast<uint32_t>(x * 3 + y * 1000);
            },
            false },
        { "transform", [](EditPage& p) { EditLayerTransform(p.context, true); },
            [](EditPage& p) {
                p.view.BeginTransformPreview();
                p.view.Preview().transformX = 37.0;
                p.view.Preview().transformY = -11.0;
                p.view.Preview().transformScaleX = 1.3;
                p.view.Preview().transformScaleY = 0.8;
            },
            false },
    };
    return edits;
}

struct LayerEditCase;

class EditRunningOut : public ::testing::Test {
protected:
    // The layer edit with the buffers counted out at each of the first
    // few, at each of the first few after the layer's record, then through
    // the rest.
    void SweepLayerEdit(const LayerEditCase& edit);
    // An edit with `granted` buffers that asked for `asked`: whole or as
    // before (always when none was granted), with nothing asked or shown
    // after the refusal. Each of `racing` threads may have passed its look
    // at the refusal just before another thread was refused, so each may
    // ask once more.
    void ExpectWholeOrAsBefore(const std::string& state, const std::string& before, const std::string& after,
        int64_t granted, int64_t asked, int64_t racing)
    {
        EXPECT_TRUE(state == before || state == after) << state;
        if (granted == 0) {
            EXPECT_EQ(state, before) << "refused: nothing changed, nothing recorded";
        }
        EXPECT_LE(asked, granted + racing) << "no buffer asked after the refusal";
        EXPECT_EQ(watch.lateReports, 0);
        EXPECT_EQ(watch.latePumps, 0);
        EXPECT_FALSE(BufferRefusedInScope()) << "the next edit asks the heap again";
    }
    void SetUp() override
    {
        SetTickSource(&SteppedClock::Step);
        SetProgressWindow(&watch);
    }
    void TearDown() override
    {
        SetPixelBufferCountLimit(-1);
        SetPoolItemCountLimit(-1);
        SetProgressWindow(nullptr);
        SetTickSource(nullptr);
    }
    RefusalWatch watch;
};

TEST_F(EditRunningOut, EachEditIsWholeOrLeavesThePageAsItWas)
{
    for (const EditCase& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        std::string before, after;
        int64_t buffers = 0;
        {
            EditPage page;
            // Taken first: an edit that fails ends the transform preview too.
            before = PageState(page);
            if (edit.prepare)
                edit.prepare(page);
            // The blur's kept scratch would make a second run ask for less.
            ReleaseBlurScratch();
            const int64_t attempts = PixelBufferAttempts();
            edit.run(page);
            buffers = PixelBufferAttempts() - attempts;
            after = PageState(page);
        }
        ASSERT_NE(before, after) << "the edit changes the page";
        ASSERT_GT(buffers, 3) << "the edit asks for buffers of its own";
        if (edit.pooled) {
            EXPECT_GT(watch.reports, 0);
        }

        for (const int64_t granted : SweepLimits(buffers)) {
            SCOPED_TRACE(testing::Message() << granted << " of " << buffers << " buffers");
            EditPage page;
            if (edit.prepare)
                edit.prepare(page);
            ReleaseBlurScratch();
            const int64_t failures = CImageBase::AllocationFailures();
            const int64_t attempts = PixelBufferAttempts();
            watch = RefusalWatch();
            SetPixelBufferCountLimit(granted);
            edit.run(page);
            SetPixelBufferCountLimit(-1);
            ASSERT_NE(CImageBase::AllocationFailures(), failures) << "the edit ran out";
            // The last buffers may be the view's levels of an edit already
            // whole; never is a part of the edit recorded.
            // A pooled edit's bands run on every processor.
            const int64_t racing = edit.pooled ? GetProcessorCount() : 1;
            ExpectWholeOrAsBefore(PageState(page), before, after, granted, PixelBufferAttempts() - attempts, racing);
        }

        // The pool's bands throwing from the first, the second and the
        // sixth on.
        for (const int64_t bands : { 0, 1, 5 }) {
            SCOPED_TRACE(testing::Message() << bands << " bands run");
            EditPage page;
            if (edit.prepare)
                edit.prepare(page);
            watch = RefusalWatch();
            SetPoolItemCountLimit(bands);
            edit.run(page);
            SetPoolItemCountLimit(-1);
            const std::string state = PageState(page);
            EXPECT_TRUE(state == before || state == after) << state;
            if (edit.pooled && bands == 0) {
                EXPECT_EQ(state, before) << "no band ran";
            }
            // A report the caller had begun as a worker's band threw may
            // still reach the window: the caller looks at the refusal
            // before each report, and the band is on another thread.
            EXPECT_LE(watch.lateReports, 1);
            EXPECT_EQ(watch.latePumps, 0);
            EXPECT_FALSE(BufferRefusedInScope());
        }
    }
}

// The layer panel's turns, scale and conversions and the whole-layer
// flips, with the buffers counted out at each of the first few, then
// through the rest: the layer comes back with every tile it had (of each
// depth: an 8-bit layer's halftone preview too) or the edit is whole, and
// nothing is asked or shown after the refusal.
struct LayerEditCase {
    const char* name;
    std::function<void(EditPage&)> run;
    // What the user did before, with memory to spare (may be empty).
    std::function<void(EditPage&)> prepare = {};
};

// The painted layer made 8-bit, with a screen whose preview is drawn.
void ScreenedGrey(EditPage& p)
{
    p.doc.ConvertTo8bpp(false, nullptr);
    p.Layer().SetHalftone(1, 60, true);
    p.Layer().UpdateAllCaches();
}
// The painted layer made 1-bit, in a colour other than black.
void RedBits(EditPage& p)
{
    p.doc.ConvertTo1bpp(nullptr);
    p.Layer().prop.color = 0xe0c03020u;
}
// Without the top right tile, which the fill and the line art make.
void TopRightClear(EditPage& p)
{
    p.Layer().pixels32.FreeTile(1, 0);
}

// The conversion as the layer panel runs it, in a progress window.
std::function<void(EditPage&)> Convert(TLayerConversion conversion)
{
    return [conversion](EditPage& p) {
        const ProgressBracket bracket(false);
        LayerConvert(p.context, conversion, 0xff2060a0u, GetProgressCallback());
    };
}

const LayerEditCase kLayerEdits[] = {
    { "turn right", [](EditPage& p) { DocRotateLayer90(p.context, 0); } },
    { "turn left", [](EditPage& p) { DocRotateLayer90(p.context, 1); } },
    { "half turn", [](EditPage& p) { DocRotateLayer90(p.context, 2); } },
    { "angle turn",
        [](EditPage& p) {
            AngleDialogStub dialog(-0.7, false);
            DocRotateLayerAngle(p.context, dialog);
        } },
    { "scale", [](EditPage& p) { DocScaleLayer(p.context, 530, 610); } },
    { "mirror", [](EditPage& p) { EditLayerMirror(p.context); } },
    { "upside down", [](EditPage& p) { EditLayerUpsideDown(p.context); } },
};

const LayerEditCase kConversions[] = {
    { "to 1bpp from 32", Convert(TLayerConversion::To1bpp) },
    { "to 1bpp from a screened 8", Convert(TLayerConversion::To1bpp), ScreenedGrey },
    { "to 8bpp from 32", Convert(TLayerConversion::To8bpp) },
    { "to 8bpp from 32, colour baked", Convert(TLayerConversion::To8bppBaked) },
    { "to 8bpp from a red 1, colour baked", Convert(TLayerConversion::To8bppBaked), RedBits },
    { "to 32bpp from a screened 8", Convert(TLayerConversion::To32bpp), ScreenedGrey },
    { "halftone fixed", Convert(TLayerConversion::Halftone), ScreenedGrey },
    { "made opaque", Convert(TLayerConversion::Opaque), TopRightClear },
    { "line art", Convert(TLayerConversion::LineArt), TopRightClear },
};

// PageState with the layer's tiles of each depth.
std::string LayerEditState(EditPage& page)
{
    const CMangaLayer& layer = page.Layer();
    return PageState(page) + " tiles " + std::to_string(layer.pixels32.CountTiles()) + " "
        + std::to_string(layer.pixels8.CountTiles()) + " " + std::to_string(layer.pixels1.CountTiles());
}

void EditRunningOut::SweepLayerEdit(const LayerEditCase& edit)
{
    SCOPED_TRACE(edit.name);
    std::string before, after;
    int64_t buffers = 0, record = 0;
    {
        EditPage page;
        if (edit.prepare)
            edit.prepare(page);
        before = LayerEditState(page);
        int64_t attempts = PixelBufferAttempts();
        const auto held = page.undo.HoldLayer(page.Layer(), 0, "");
        record = PixelBufferAttempts() - attempts;
        attempts = PixelBufferAttempts();
        edit.run(page);
        buffers = PixelBufferAttempts() - attempts;
        after = LayerEditState(page);
    }
    ASSERT_NE(before, after) << "the edit changes the page";
    std::vector<int64_t> counts;
    for (int64_t k = 0; k < std::min<int64_t>(buffers / 3, 8); ++k)
        counts.push_back(k);
    // The first ones after the layer's record too, where the edit's own
    // begin: a screened layer's record alone is a thousand small buffers.
    for (int64_t k = record; k < std::min(record + 8, buffers); ++k)
        counts.push_back(k);
    counts.insert(counts.end(), { buffers / 3, buffers / 2, buffers * 2 / 3, buffers - 1 });
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    for (const int64_t granted : counts) {
        SCOPED_TRACE(testing::Message() << granted << " of " << buffers << " buffers");
        EditPage page;
        if (edit.prepare)
            edit.prepare(page);
        const int64_t attempts = PixelBufferAttempts();
        watch = RefusalWatch();
        {
            // The application's scope round the event: the angle
            // turn's preview, made before the edit, is in it too.
            const CFirstRefusalScope event;
            SetPixelBufferCountLimit(granted);
            edit.run(page);
            SetPixelBufferCountLimit(-1);
        }
        ExpectWholeOrAsBefore(LayerEditState(page), before, after, granted, PixelBufferAttempts() - attempts, 1);
    }
}

TEST_F(EditRunningOut, ALayerTurnScaleOrFlipIsWholeOrKeepsEveryTile)
{
    for (const LayerEditCase& edit : kLayerEdits)
        SweepLayerEdit(edit);
}

TEST_F(EditRunningOut, AConversionIsWholeOrKeepsEveryTile)
{
    for (const LayerEditCase& edit : kConversions)
        SweepLayerEdit(edit);
}

// A conversion stopped part of the way is not made at all.
TEST_F(EditRunningOut, AStoppedConversionLeavesTheLayer)
{
    for (const LayerEditCase& edit : kConversions) {
        SCOPED_TRACE(edit.name);
        EditPage page;
        if (edit.prepare)
            edit.prepare(page);
        const std::string before = LayerEditState(page);
        watch = RefusalWatch();
        // Line art and the fill report once a tile row, two in all.
        watch.stopFrom = 2;
        edit.run(page);
        EXPECT_EQ(LayerEditState(page), before);
        EXPECT_EQ(watch.reports, 2) << "the conversion ends at the stop";
    }
}

// The edits that write their undo record before they change the page:
// each must hold it aside and keep it only when the edit is whole, so that
// a refusal met while the edit writes leaves no step, and no step that
// changes nothing.
constexpr int32_t kStepWidth = 200, kStepHeight = 150;

struct StepPage : CommandPage {
    CMangaControl tools;
    explicit StepPage(TLayerKind kind)
        : CommandPage(kStepWidth, kStepHeight, kind)
    {
        context.control = &tools;
        // One step already in the history: a failed edit keeps it.
        undo.PushLayerProp(0, Layer().prop, "Before");
        doc.modified = false;
    }
    // A rectangle selection (shape code 1) of exactly r.
    void Select(const NRECT& r)
    {
        CMangaSelect& selection = *doc.GetActiveSelection();
        PaintCoverage(selection.mask, r, 255);
        selection.state = 1;
        selection.UpdateRect(r.x, r.y, r.width, r.height);
    }
};

// Ink over a rectangle of the layer only, every pixel its own value (with
// partial alpha at 32 bits; every third pixel clear at 1 bit), so that a
// flip of it shows and the tiles it is flipped into do not exist yet.
void InkRect(CMangaLayer& layer, const NRECT& r)
{
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        for (int32_t x = r.x; x < r.x + r.width; ++x) {
            const uint32_t v = static_cast<uint32_t>(x * 7 + y * 3);
            const uint32_t value = layer.kind == TLayerKind::Bits32 ? 0x40000000u | v * 0x010203u
                : layer.kind == TLayerKind::Bits1                   ? (v % 3 != 0 ? 1u : 0u)
                                                                    : 1u + v % 250u;
            PutLayerPixel(layer, x, y, value);
        }
    layer.UpdateHistogram();
}

// What a user could tell apart: the canvas, the layers and their objects,
// the selection, the modified state and the history on either side.
std::string StepState(const StepPage& page)
{
    const CMangaEngine& doc = page.doc;
    std::string text = PageLog(doc);
    text += "canvas " + std::to_string(doc.width) + "x" + std::to_string(doc.height);
    text += doc.modified ? " modified\n" : " unchanged\n";
    // The layer panel's histogram, as it reads it.
    if (const CMangaLayer* layer = doc.GetActiveLayer(); layer && !layer->IsVector()) {
        layer->SettleHistogram();
        uint64_t counts = 0;
        for (size_t i = 0; i < layer->valueHistogram.size(); ++i)
            counts = counts * 31 + static_cast<uint64_t>(layer->valueHistogram[i]) * (i + 1);
        text += "histogram " + std::to_string(counts) + "\n";
    }
    const CMangaSelect& selection = *doc.GetActiveSelection();
    uint64_t sum = 0;
    for (int32_t y = 0; y < selection.mask.Height(); y += 3)
        for (int32_t x = 0; x < selection.mask.Width(); x += 3)
            sum = sum * 31 + selection.mask.GetPixel(x, y);
    text += "selection state " + std::to_string(selection.state) + " sum " + std::to_string(sum) + "\n";
    const TUndoData* back = page.undo.PeekUndo();
    const TUndoData* ahead = page.undo.PeekRedo();
    text += "history " + std::to_string(page.undo.GetCount()) + " offset " + std::to_string(page.undo.GetOffset())
        + " changes " + std::to_string(page.undo.changeCount) + " undo '" + (back ? back->caption : "") + "' redo '"
        + (ahead ? ahead->caption : "") + "'\n";
    return text;
}

// Two frames on a vector layer, both chosen.
void TwoFrames(StepPage& page)
{
    CMangaLayer& layer = page.Layer();
    page.doc.AddVectorObject(&layer, 0)->SetFrameRect(20, 30, 110, 70, 2);
    page.doc.AddVectorObject(&layer, 1)->SetFrameRect(110, 60, 80, 70, 3);
    layer.vectors.SetSelected(0, true);
    layer.vectors.SetSelected(1, true);
}

struct StepRow {
    const char* name;
    TLayerKind kind;
    // What the user did before, with memory to spare.
    std::function<void(StepPage&)> prepare;
    std::function<void(StepPage&)> run;
};

// The ink of the flips must move into tiles that do not exist yet: from
// the left tile column to the right ones, or from the top tile row down.
const NRECT kFlipArea(5, 7, 190, 136);

const std::vector<StepRow>& StepRows()
{
    static const std::vector<StepRow> rows = {
        { "mirror of a rectangle at 32 bits", TLayerKind::Bits32,
            [](StepPage& p) {
                InkRect(p.Layer(), NRECT(5, 7, 95, 136));
                p.Select(kFlipArea);
            },
            [](StepPage& p) { EditLayerMirror(p.context); } },
        { "mirror of a rectangle at 1 bit", TLayerKind::Bits1,
            [](StepPage& p) {
                InkRect(p.Layer(), NRECT(5, 7, 95, 136));
                p.Select(kFlipArea);
            },
            [](StepPage& p) { EditLayerMirror(p.context); } },
        { "upside down of a rectangle at 8 bits", TLayerKind::Bits8,
            [](StepPage& p) {
                InkRect(p.Layer(), NRECT(5, 7, 190, 60));
                p.Select(kFlipArea);
            },
            [](StepPage& p) { EditLayerUpsideDown(p.context); } },
        { "upside down of a rectangle at 32 bits", TLayerKind::Bits32,
            [](StepPage& p) {
                InkRect(p.Layer(), NRECT(5, 7, 190, 60));
                p.Select(kFlipArea);
            },
            [](StepPage& p) { EditLayerUpsideDown(p.context); } },
        { "extend at 8 bits", TLayerKind::Bits8, [](StepPage& p) { InkRect(p.Layer(), NRECT(60, 50, 9, 90)); },
            [](StepPage& p) { EditLayerExtend(p.context, 3, nullptr); } },
        { "shrink at 1 bit", TLayerKind::Bits1, [](StepPage& p) { InkRect(p.Layer(), NRECT(40, 20, 150, 120)); },
            [](StepPage& p) { EditLayerShrink(p.context, 2, nullptr); } },
        { "trim to the selection", TLayerKind::Bits32,
            [](StepPage& p) {
                InkRect(p.Layer(), NRECT(0, 0, kStepWidth, kStepHeight));
                p.Select(NRECT(17, 11, 153, 120));
            },
            [](StepPage& p) { DocTrimToSelection(p.context); } },
        { "filter bracket", TLayerKind::Bits32, [](StepPage& p) { InkRect(p.Layer(), NRECT(3, 9, 90, 90)); },
            [](StepPage& p) {
                // A filter whose strokes reach the tiles that have no ink.
                CImageTile32& pixels = p.Layer().pixels32;
                EditFilterBracket(p.context, "Filter (Cloud)", [&] {
                    for (int32_t y = 0; y < kStepHeight; y += 5)
                        for (int32_t x = 0; x < kStepWidth; ++x)
                            pixels.SetPixel(x, y, 0xa0102030u + static_cast<uint32_t>(x));
                });
            } },
        { "objects scaled", TLayerKind::Vector, TwoFrames,
            [](StepPage& p) { ScaleVectorObjects(p.context, 1.5, 0.75, false); } },
        { "objects deleted", TLayerKind::Vector, TwoFrames, [](StepPage& p) { DeleteVectorObjects(p.context); } },
        { "frame divided", TLayerKind::Vector,
            [](StepPage& p) { p.doc.AddVectorObject(&p.Layer(), 0)->SetFrameRect(10, 20, 170, 120, 2); },
            [](StepPage& p) { EditDivideFrameGrid(p.context, 100, 80, 2, 3, 7, 5, 1); } },
    };
    return rows;
}

TEST_F(EditRunningOut, AnEditRecordedFirstLeavesNoStepWhenRefused)
{
    for (const StepRow& row : StepRows()) {
        SCOPED_TRACE(row.name);
        std::string before, after;
        int64_t buffers = 0;
        {
            StepPage page(row.kind);
            row.prepare(page);
            before = StepState(page);
            const int64_t attempts = PixelBufferAttempts();
            row.run(page);
            buffers = PixelBufferAttempts() - attempts;
            after = StepState(page);
        }
        ASSERT_NE(before, after) << "the edit changes the page";
        ASSERT_GT(buffers, 0) << "the edit asks for buffers";
        for (const int64_t granted : SweepLimits(buffers)) {
            SCOPED_TRACE(testing::Message() << granted << " of " << buffers << " buffers");
            StepPage page(row.kind);
            row.prepare(page);
            ASSERT_EQ(StepState(page), before);
            const int64_t failures = CImageBase::AllocationFailures();
            watch = RefusalWatch();
            {
                // The event's scope, as the window holds one round each
                // command.
                const CFirstRefusalScope scope;
                SetPixelBufferCountLimit(granted);
                row.run(page);
                SetPixelBufferCountLimit(-1);
            }
            ASSERT_NE(CImageBase::AllocationFailures(), failures) << "the edit ran out";
            const std::string state = StepState(page);
            EXPECT_TRUE(state == before || state == after) << state;
            if (granted == 0) {
                EXPECT_EQ(state, before) << "refused: nothing changed, nothing recorded";
            }
            EXPECT_EQ(watch.lateReports, 0);
            EXPECT_EQ(watch.latePumps, 0);
            // The page still takes the edit once memory is back.
            if (granted == 0) {
                row.run(page);
                EXPECT_EQ(StepState(page), after) << "then with memory";
            }
        }
    }
}

// A conversion rewrites the layer in place and cannot be put back once
// memory ran out; but one whose record was refused does not begin.
TEST_F(EditRunningOut, AConversionWhoseRecordIsRefusedLeavesTheLayer)
{
    for (const TLayerConversion conversion : { TLayerConversion::To8bpp, TLayerConversion::To1bpp }) {
        SCOPED_TRACE(static_cast<int>(conversion));
        StepPage page(TLayerKind::Bits32);
        InkRect(page.Layer(), NRECT(3, 9, 160, 130));
        const std::string before = StepState(page);
        {
            const CFirstRefusalScope scope;
            SetPixelBufferCountLimit(0);
            EXPECT_TRUE(LayerConvert(page.context, conversion, 0, nullptr).Empty());
            SetPixelBufferCountLimit(-1);
        }
        EXPECT_EQ(StepState(page), before);
    }
}

// The blur's kernel says so when its bands did not all run, whether a
// band threw or a buffer was refused.
TEST_F(EditRunningOut, TheBlurKernelAnswersFailureWhenABandThrows)
{
    for (const double radius : { 6.0, 40.0 }) {
        SCOPED_TRACE(radius);
        EditPage page;
        CTaskPool pool(3);
        TFilterScope scope;
        scope.pool = &pool;
        scope.area = NRECT(0, 0, kWidth, kHeight);
        const CFirstRefusalScope refusals;
        SetPoolItemCountLimit(2);
        const int result = GaussianBlur32(scope, page.Layer().pixels32, page.Layer().pixels32, { radius });
        SetPoolItemCountLimit(-1);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(BufferRefusedInScope()) << "a band's bad_alloc is a refusal";
    }
    EditPage page;
    CTaskPool pool(3);
    TFilterScope scope;
    scope.pool = &pool;
    scope.area = NRECT(0, 0, kWidth, kHeight);
    EXPECT_EQ(GaussianBlur32(scope, page.Layer().pixels32, page.Layer().pixels32, { 6.0 }), 1);
}

} // namespace
} // namespace kiln
