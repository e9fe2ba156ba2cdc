// Edits that run out of memory part of the way: each is whole or not at
// all. With the pixel buffers counted out (or the pool's bands made to
// throw) at several points, an edit either ends exactly as it does with
// memory to spare or leaves the page, its layers and the undo list as they
// were (always when the first buffer is refused); after the first refused
// buffer it asks for no other and reports no progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands/AngleDialogStub.h"
#include "commands/ApplyFilter.h"
#include "commands/CommandPage.h"
#include "commands/DocRotate.h"
#include "commands/DocScaleLayer.h"
#include "commands/EditFillSelected.h"
#include "commands/EditGradation.h"
#include "commands/EditLayerFlip.h"
#include "commands/EditLayerTransform.h"
#include "commands/EditPasteImage.h"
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
#include "util/TaskPool.h"
#include "util/TaskPoolFaults.h"
#include "view/TViewPreviewState.h"

namespace kiln {
namespace {

constexpr int32_t kWidth = 700, kHeight = 450;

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
        return true;
    }
    void PumpMessages() override { latePumps += BufferRefusedInScope() ? 1 : 0; }
    int reports = 0, lateReports = 0, latePumps = 0;
};

// Every 128-pixel block of the 32-bit layer different, with partial
// alpha, and a clear box inside a ring of ink round (180..379, 90..259).
void PaintBlocks(CMangaLayer& layer)
{
    for (int32_t y = 0; y < kHeight; y += 3)
        for (int32_t x = 0; x < kWidth; x += 2) {
            const uint32_t block = static_cast<uint32_t>((x / 128) * 7 + (y / 128) * 13);
            layer.pixels32.SetPixel(x, y, 0x80000000u | (block * 0x030507u + static_cast<uint32_t>(x ^ y)));
        }
    for (int32_t x = 170; x < 390; ++x)
        for (int32_t t = 0; t < 6; ++t) {
            layer.pixels32.SetPixel(x, 84 + t, 0xff000000u);
            layer.pixels32.SetPixel(x, 260 + t, 0xff000000u);
        }
    for (int32_t y = 84; y < 266; ++y)
        for (int32_t t = 0; t < 6; ++t) {
            layer.pixels32.SetPixel(174 + t, y, 0xff000000u);
            layer.pixels32.SetPixel(380 + t, y, 0xff000000u);
        }
    // Inside the ring the layer is clear, so the fill makes tiles.
    for (int32_t y = 90; y < 260; ++y)
        for (int32_t x = 180; x < 380; ++x)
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
    }
};

// What a user could tell apart: the layers, and the undo list.
std::string PageState(EditPage& page)
{
    std::string text = PageLog(page.doc);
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
        { "gradation", [](EditPage& p) { EditGradation(p.context, 30, 40, 650, 400, nullptr); }, {}, false },
        { "paste", [](EditPage& p) { EditPasteImage32(p.context, p.picture, "Paste (32bpp)"); },
            [](EditPage& p) {
                p.picture.Resize(530, 300);
                for (int32_t y = 0; y < 300; ++y)
                    for (int32_t x = 0; x < 530; ++x)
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

class EditRunningOut : public ::testing::Test {
protected:
    // An edit with `granted` buffers that asked for `asked`: whole or as
    // before (always when none was granted), with nothing asked or shown
    // after the refusal.
    void ExpectWholeOrAsBefore(
        const std::string& state, const std::string& before, const std::string& after, int64_t granted, int64_t asked)
    {
        EXPECT_TRUE(state == before || state == after) << state;
        if (granted == 0) {
            EXPECT_EQ(state, before) << "refused: nothing changed, nothing recorded";
        }
        EXPECT_LE(asked, granted + 1) << "no buffer asked after the refusal";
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

        // The buffers counted out at the first, in the middle and at the
        // last the edit asks for.
        for (const int64_t granted : { int64_t { 0 }, buffers / 3, buffers * 2 / 3, buffers - 1 }) {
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
            ExpectWholeOrAsBefore(PageState(page), before, after, granted, PixelBufferAttempts() - attempts);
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
            EXPECT_EQ(watch.lateReports, 0);
            EXPECT_EQ(watch.latePumps, 0);
            EXPECT_FALSE(BufferRefusedInScope());
        }
    }
}

// The layer panel's turns and scale and the whole-layer flips, with the
// buffers counted out at each of the first few, then through the rest: the layer comes back with every tile it had or
// the edit is whole, and nothing is asked or shown after the refusal.
struct LayerEditCase {
    const char* name;
    std::function<void(EditPage&)> run;
};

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

// PageState with the layer's tiles.
std::string LayerEditState(EditPage& page)
{
    return PageState(page) + " tiles " + std::to_string(page.Layer().pixels32.CountTiles());
}

TEST_F(EditRunningOut, ALayerTurnScaleOrFlipIsWholeOrKeepsEveryTile)
{
    for (const LayerEditCase& edit : kLayerEdits) {
        SCOPED_TRACE(edit.name);
        std::string before, after;
        int64_t buffers = 0;
        {
            EditPage page;
            before = LayerEditState(page);
            const int64_t attempts = PixelBufferAttempts();
            edit.run(page);
            buffers = PixelBufferAttempts() - attempts;
            after = LayerEditState(page);
        }
        ASSERT_NE(before, after) << "the edit changes the page";
        std::vector<int64_t> counts;
        for (int64_t k = 0; k < std::min<int64_t>(buffers / 3, 8); ++k)
            counts.push_back(k);
        counts.insert(counts.end(), { buffers / 3, buffers / 2, buffers * 2 / 3, buffers - 1 });
        for (const int64_t granted : counts) {
            SCOPED_TRACE(testing::Message() << granted << " of " << buffers << " buffers");
            EditPage page;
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
            ExpectWholeOrAsBefore(LayerEditState(page), before, after, granted, PixelBufferAttempts() - attempts);
        }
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
