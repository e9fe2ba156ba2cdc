/*
 * Drives the paint bucket on raster and vector layers: black protection, selection limits, moved
 * layers, widening, smoothing, cancelling and refusals. A test opens a page through the fixture,
 * sets the shared tool state, clicks and then inspects pixels or objects, the undo list and the
 * modified flag. The clock, progress window and key state are process-wide, so the fixture
 * installs them before each test and puts them back afterwards. Its teardown also checks that
 * progress runs opened and closed in pairs and that the last page is not left busy.
 */
#include "commands/EditShapeBucket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandPage.h"
#include "commands/EditFillMask.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/ProgressWindow.h"
#include "toolstate/CMangaControl.h"
#include "util/Progress.h"

namespace kiln {
namespace {

constexpr uint32_t kInk = 0xff000000u;
constexpr uint32_t kPaint = 0xff203040u;

// Counts how often a progress run is opened and hidden and does nothing else, so the fixture can
// compare the two numbers. Its Report returns true, which lets the work go on.
class CountingWindow : public ProgressWindow {
public:
    void StartRun() override { ++starts; }
    void SetCancelEnabled(bool) override { }
    void ShowProgress() override { }
    void HideProgress() override { ++hides; }
    bool IsProgressVisible() const override { return false; }
    bool Report(TProgressInfo) override { return true; }
    void PumpMessages() override { }
    int starts = 0, hides = 0;
};

// A page of one layer of the kind, the tool state the bucket reads, and a
// progress window that counts its runs.
class BucketTest : public ::testing::Test {
protected:
    // The window is registered by address and belongs to the fixture, so it must be unregistered
    // before the fixture goes away.
    void SetUp() override
    {
        SetTickSource(&SteppedClock::Step);
        SetProgressWindow(&window);
    }
    void TearDown() override
    {
        // Releases Ctrl even when a test ended with it held, since the next test would otherwise
        // inherit the key.
        SetKeyDown(VK_CONTROL, false);
        SetProgressWindow(nullptr);
        SetTickSource(nullptr);
        if (page) {
            EXPECT_FALSE(page->system.busy);
        }
        EXPECT_EQ(window.starts, window.hides) << "every opened bracket closed";
    }
    // Builds a new page and destroys the previous one, so references into the old page end here.
    // The tool state lives in the fixture and carries over: an option set for one case stays set
    // for the next, apart from the threshold, which goes back to 16.
    CommandPage& Page(int32_t width, int32_t height, TLayerKind kind)
    {
        page = std::make_unique<CommandPage>(width, height, kind);
        page->context.control = &tools;
        tools.bucketThreshold = 16;
        return *page;
    }
    void Click(int32_t x, int32_t y, int32_t extend = 0, ProgressCallback progress = nullptr)
    {
        // The colour is passed without its alpha byte, yet the tests expect opaque kPaint on
        // 32-bit layers, so the command has to supply full alpha itself.
        EditShapeBucket(page->context, x, y, kPaint & 0x00ffffffu, extend, progress);
    }
    // Reads the 32-bit pixels, so it and CountPixels serve 32-bit layers; tests at other depths
    // read the layer in their own way.
    uint32_t Pixel(int32_t x, int32_t y) const { return page->Layer().pixels32.GetPixel(x, y); }
    int32_t CountPixels(uint32_t value) const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < page->doc.height; ++y)
            for (int32_t x = 0; x < page->doc.width; ++x)
                n += Pixel(x, y) == value;
        return n;
    }

    CMangaControl tools;
    CountingWindow window;
    std::unique_ptr<CommandPage> page;
};

void Box(CImageTile32& image, const NRECT& r, uint32_t value)
{
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        for (int32_t x = r.x; x < r.x + r.width; ++x)
            image.SetPixel(x, y, value);
}

TEST_F(BucketTest, PureBlackIsProtectedUnlessCtrlIsHeld)
{
    // Only exact black with protection on and Ctrl up refuses the fill; 0xff010101 differs by one
    // step per channel and is already paintable.
    const struct {
        uint32_t under;
        bool protect, ctrl, fills;
    } cases[] = {
        { kInk, true, false, false },
        { kInk, true, true, true },
        { kInk, false, false, true },
        { 0xff010101u, true, false, true },
        // Alpha plays no part: a half-covering black shows grey here.
        { 0x80000000u, true, false, true },
    };
    for (const auto& c : cases) {
        Page(300, 200, TLayerKind::Bits32);
        Box(page->Layer().pixels32, NRECT(40, 30, 40, 40), c.under);
        tools.bucketProtect = c.protect;
        // Set for each case, up as well as down, so a held Ctrl does not leak into the next row.
        SetKeyDown(VK_CONTROL, c.ctrl);
        Click(50, 45);
        const std::string what
            = std::to_string(c.under) + " protect " + std::to_string(c.protect) + " ctrl " + std::to_string(c.ctrl);
        EXPECT_EQ(Pixel(50, 45) == kPaint, c.fills) << what;
        EXPECT_EQ(page->undo.GetCount(), c.fills ? 1 : 0) << what;
        EXPECT_EQ(Pixel(20, 20), 0u) << what << ": the region ends at the box";
        if (c.fills) {
            EXPECT_EQ(page->undo.PeekUndo()->caption, "Fill (Bucket)");
        }
    }
}

TEST_F(BucketTest, ASelectionBoundsTheFill)
{
    Page(300, 200, TLayerKind::Bits32);
    const NRECT selected(100, 50, 60, 45);
    PaintCoverage(page->SelectionMask(), selected, 255);
    // A click outside the selection is a complete refusal: no paint, no step, and the page not
    // marked as modified.
    Click(20, 20);
    EXPECT_EQ(CountPixels(kPaint), 0);
    EXPECT_EQ(page->undo.GetCount(), 0);
    EXPECT_FALSE(page->doc.modified);

    Click(120, 60);
    EXPECT_EQ(CountPixels(kPaint), selected.width * selected.height);
    EXPECT_EQ(Pixel(99, 60), 0u);
    // The last selected pixel is (100 + 60 - 1, 50 + 45 - 1) = (159, 94); one column further stays
    // empty.
    EXPECT_EQ(Pixel(159, 94), kPaint);
    EXPECT_EQ(Pixel(160, 94), 0u);
    EXPECT_EQ(page->undo.GetCount(), 1);

    // The region grows over the page as it is drawn, the selection's edge
    // no wall in it: a click in one of two selected boxes that share one
    // empty area paints both.
    Page(300, 200, TLayerKind::Bits32);
    const NRECT left(30, 40, 50, 35), right(170, 70, 60, 25);
    PaintCoverage(page->SelectionMask(), left, 255);
    PaintCoverage(page->SelectionMask(), right, 255);
    Click(45, 50);
    EXPECT_EQ(Pixel(45, 50), kPaint);
    EXPECT_EQ(Pixel(229, 94), kPaint) << "the other box";
    EXPECT_EQ(Pixel(120, 60), 0u) << "between the boxes";
    // 50 x 35 + 60 x 25 = 3250 pixels, so both boxes are filled completely and nothing else is.
    EXPECT_EQ(CountPixels(kPaint), left.width * left.height + right.width * right.height);
}

TEST_F(BucketTest, LayerSampleOnAMovedLayerFillsWhatItShowsThere)
{
    // A bar at layer x 100..104, shown at page x 150..154 on a layer moved
    // by (50, 0), at each depth.
    for (const TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }) {
        CommandPage& p = Page(300, 200, kind);
        // Samples the layer's own pixels, so the click has to be converted from page to layer
        // coordinates before the region grows.
        tools.bucketSource = 1;
        CMangaLayer& layer = p.Layer();
        layer.prop.ofsx = 50;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 100; x < 105; ++x) {
                // The bar goes into all three pixel stores so that one loop serves each depth; the
                // checks read the store that belongs to the kind. It spans the full height, which
                // leaves the fill no way round it.
                layer.pixels32.SetPixel(x, y, kInk);
                layer.pixels8.SetPixel(x, y, 255);
                layer.pixels1.SetPixel(x, y, 1);
            }
        // Page (120, 60) is layer (70, 60), left of the bar.
        Click(120, 60);
        // Each depth stores the paint differently: the colour itself, its ink value, or a set bit.
        const auto painted = [&](int32_t x, int32_t y) {
            switch (kind) {
            case TLayerKind::Bits32:
                return layer.pixels32.GetPixel(x, y) == kPaint;
            case TLayerKind::Bits8:
                return layer.pixels8.GetPixel(x, y) == InkValueOf(kPaint);
            default:
                return layer.pixels1.GetPixel(x, y) == 1u;
            }
        };
        const std::string what = "kind " + std::to_string(int(kind));
        // The one-bit check expects a 1, which holds for a dark paint, so the test first makes
        // sure that kPaint counts as dark.
        ASSERT_TRUE(IsDarkColour(kPaint));
        EXPECT_TRUE(painted(0, 0)) << what;
        EXPECT_TRUE(painted(70, 60)) << what;
        // Column 99 is the last one left of the bar and 105 the first one right of it.
        EXPECT_TRUE(painted(99, 199)) << what;
        EXPECT_FALSE(painted(105, 60)) << what << ": right of the bar stays";
        EXPECT_FALSE(painted(200, 60)) << what;
        ASSERT_EQ(p.undo.GetCount(), 1) << what;
    }
}

TEST_F(BucketTest, WideningComesBeforeSmoothing)
{
    // A black block in the lower right: the empty region is an L whose
    // inner corner, once widened by 2, steps at (102, 102).
    for (const bool aa : { false, true }) {
        Page(300, 200, TLayerKind::Bits32);
        Box(page->Layer().pixels32, NRECT(100, 100, 200, 100), kInk);
        tools.bucketAA = aa;
        tools.bucketExtend = 2;
        // Calls the command directly, with the paint's alpha byte kept and the application's own
        // progress callback, so the counting window takes part.
        EditShapeBucket(page->context, 20, 20, kPaint, tools.bucketExtend, GetProgressCallback());
        // The block starts at 100, so a widening of 2 reaches columns and rows 100 and 101.
        EXPECT_EQ(Pixel(101, 150), kPaint) << "aa " << aa << ": two pixels into the block";
        EXPECT_EQ(Pixel(150, 101), kPaint) << "aa " << aa;
        EXPECT_EQ(Pixel(150, 150), kInk) << "aa " << aa;
        int32_t partial = 0;
        // Counts block pixels that are neither pure paint nor pure ink. With smoothing off there
        // must be none; with it on the widened edge has to show some, which it would not if
        // smoothing ran first.
        for (int32_t y = 100; y < 200; ++y)
            for (int32_t x = 100; x < 300; ++x)
                partial += Pixel(x, y) != kPaint && Pixel(x, y) != kInk;
        EXPECT_EQ(partial > 0, aa) << "only anti-aliasing grades the widened edge";
    }
}

// Stops at the first report of the region growing (kind 2) or of the
// widening (kind 0).
bool StopGrowing(TProgressInfo info)
{
    return info.kind != 2;
}
bool StopWidening(TProgressInfo info)
{
    return info.kind != 0;
}

TEST_F(BucketTest, ACancelLeavesLayerAndUndoListAlone)
{
    for (const ProgressCallback stop : { &StopGrowing, &StopWidening }) {
        // Tall enough for the growing to report.
        Page(300, 1200, TLayerKind::Bits32);
        Box(page->Layer().pixels32, NRECT(100, 100, 50, 50), kInk);
        // The widening of 3 is needed so that the second callback has a widening report to stop
        // at.
        Click(20, 20, 3, stop);
        EXPECT_EQ(CountPixels(kPaint), 0);
        // The 50 x 50 block is still whole: 2500 ink pixels.
        EXPECT_EQ(CountPixels(kInk), 2500);
        EXPECT_EQ(page->undo.GetCount(), 0);
        EXPECT_FALSE(page->doc.modified);
    }
    // The same fill runs through when nothing stops it.
    Click(20, 20, 3, [](TProgressInfo) { return true; });
    // The page of the last cancelled run is still in use, so this also shows that a cancelled fill
    // leaves it ready for the next one.
    EXPECT_EQ(page->undo.GetCount(), 1);
}

// Stops at the first report of the paint (kind 0, with no widening).
bool StopPainting(TProgressInfo info)
{
    return info.kind != 0;
}

// The paint reports band by band and can be stopped too, at every depth:
// every pixel and tile as before, no step, the page unchanged.
TEST_F(BucketTest, AStopWhilePaintingLeavesEveryDepthAsItWas)
{
    for (const TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }) {
        Page(300, 1200, kind);
        for (int32_t y = 100; y < 150; ++y)
            for (int32_t x = 130; x < 170; ++x)
                PutLayerPixel(page->Layer(), x, y, kind == TLayerKind::Bits32 ? 0x80102030u : 1);
        const std::vector<uint32_t> before = LayerPixels(page->Layer());
        // Pixel values alone cannot tell a missing tile from an empty one, so the content count is
        // compared as well.
        const int32_t tiles = ContentCount(page->Layer());
        Click(20, 20, 0, &StopPainting);
        EXPECT_EQ(LayerPixels(page->Layer()), before) << int(kind);
        EXPECT_EQ(ContentCount(page->Layer()), tiles) << int(kind);
        EXPECT_EQ(page->undo.GetCount(), 0) << int(kind);
        EXPECT_FALSE(page->doc.modified) << int(kind);

        Click(20, 20, 0, [](TProgressInfo) { return true; });
        ASSERT_EQ(page->undo.GetCount(), 1) << int(kind);
        // Row 1100 lies far below the click, so the paint must have gone through the later bands
        // too.
        EXPECT_NE(LayerPixel(page->Layer(), 20, 1100), 0u) << int(kind) << " painted to the bottom";
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, page->doc, page->undo, display);
        // Undoing the completed fill must give back the same pixels that the stopped fill left
        // untouched.
        EXPECT_EQ(LayerPixels(page->Layer()), before) << int(kind);
    }
}

TEST_F(BucketTest, RefusalsLeaveNoBusyFlagAndNoOpenBracket)
{
    enum class Block { Busy, Hidden, Locked, Black, OutsideSelection };
    // Each pass sets up one obstacle and leaves the others off. The black case does not set the
    // protection option, so it relies on the tool state's default.
    for (const Block block : { Block::Busy, Block::Hidden, Block::Locked, Block::Black, Block::OutsideSelection }) {
        Page(300, 200, TLayerKind::Bits32);
        page->Layer().prop.visible = block != Block::Hidden;
        page->Layer().prop.locked = block == Block::Locked;
        if (block == Block::Black)
            Box(page->Layer().pixels32, NRECT(10, 10, 20, 20), kInk);
        if (block == Block::OutsideSelection)
            PaintCoverage(page->SelectionMask(), NRECT(100, 100, 20, 20), 255);
        page->system.busy = block == Block::Busy;
        Click(15, 15);
        // The command must leave the flag as it found it: still up when it was busy before the
        // click, down after the other refusals.
        EXPECT_EQ(page->system.busy, block == Block::Busy) << int(block);
        // Lowered by hand because the test raised it, not the command.
        page->system.busy = false;
        EXPECT_EQ(page->undo.GetCount(), 0) << int(block);
        EXPECT_EQ(CountPixels(kPaint), 0) << int(block);
    }
}

TEST_F(BucketTest, VectorLayerGetsOnePolygonOfTheExactColourRegion)
{
    CommandPage& p = Page(300, 200, TLayerKind::Vector);
    CMangaLayer& layer = p.Layer();
    // Starting the counter at 3 shows that the new object takes the next number, 4, for its name,
    // and that the layer keeps the raised count.
    layer.vectorCount = 3;
    // The object's smoothing flag is expected to follow this fill option.
    tools.fillAA = true;
    // A selection limits the region to its bounds.
    PaintCoverage(p.SelectionMask(), NRECT(40, 30, 100, 60), 255);
    Click(50, 40);
    ASSERT_EQ(layer.vectors.objects.GetCount(), 1);
    const CMangaVector& object = *layer.vectors.objects.Get(0);
    EXPECT_EQ(object.prop.name, "4 油漆桶");
    EXPECT_EQ(layer.vectorCount, 4);
    EXPECT_EQ(object.prop.kind, TMangaVectorKind::Poly);
    EXPECT_EQ(object.prop.color, kPaint);
    EXPECT_EQ(object.prop.alpha, 255);
    EXPECT_TRUE(object.prop.aa);
    EXPECT_FALSE(object.prop.round);
    // The growing stops at the selection's bounds, one row further down.
    ASSERT_FALSE(object.points.empty());
    // The selection ends at x = 140 and y = 90; the limit of 91 allows for the extra row.
    for (const CVector2<double>& point : object.points) {
        EXPECT_TRUE(point.x >= 40.0 && point.x <= 140.0 && point.y >= 30.0 && point.y <= 91.0)
            << point.x << "," << point.y;
    }
    const TUndoData* step = p.undo.PeekUndo();
    ASSERT_NE(step, nullptr);
    // On a vector layer the step records an added object rather than changed pixels, so undo
    // removes the polygon.
    EXPECT_EQ(step->kind, TUndoKind::UndoVectorAdd);
    EXPECT_EQ(step->caption, "Add (Bucket)");

    SilentUndoDisplay display;
    ExecuteUndoRedo(0, p.doc, p.undo, display);
    EXPECT_EQ(layer.vectors.objects.GetCount(), 0);
}

} // namespace
} // namespace kiln
