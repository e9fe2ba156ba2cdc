/*
 * Runs the edits that change a whole page (resize, crop, scale, turn, mirror) and checks where
 * they carry pixels, selection masks and layer offsets. Each test starts from a 300 x 200 page
 * with one 32-bit layer, marks a few pixels, runs the edit and reads the marks back at their new
 * coordinates. RotateCanvas chooses by number: 0 is a clockwise quarter turn and 1 undoes it, 2
 * mirrors left to right, 3 mirrors top to bottom, 4 is a half turn. The busy test also counts
 * progress reports through file-level globals and swaps the tick source, which it must put back.
 */
#include "engine/CMangaEngine.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "platform/Clock.h"
#include "platform/TProgressInfo.h"
#include "support/ImageCompare.h"

namespace kiln {
namespace {

class CanvasTransform : public ::testing::Test {
protected:
    void SetUp() override { doc.NewCanvas(300, 200, TLayerKind::Bits32); }

    // Looks the layer up at each call. A turn puts a new layer object in the old one's place, so a
    // reference taken before it must not be used afterwards.
    CMangaLayer& Layer(int32_t i) { return *doc.GetLayer(i); }

    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
};

TEST_F(CanvasTransform, AnchorOffsetsPlaceTheNewCanvas)
{
    // Offsets are measured against the page's current size, here 100 x 80.
    doc.Reset(100, 80);
    // Anchors run row by row from 0 at the top left to 8 at the bottom right, and x, y is the new
    // canvas corner in old coordinates. Centring halves each size by itself: 100 / 2 - 51 / 2 = 50
    // - 25 = 25, where halving the difference of 49 would give 24. Anchor 7 is bottom centre: 50 -
    // 20 = 30 and 80 - 20 = 60.
    const struct {
        int32_t w, h, anchor, x, y;
    } cases[] = {
        { 51, 80, 4, 25, 0 },
        { 51, 80, 8, 49, 0 },
        { 200, 80, 4, -50, 0 },
        { 40, 20, 0, 0, 0 },
        { 40, 20, 7, 30, 60 },
    };
    for (const auto& c : cases) {
        // Starting at 99, a value no case expects, shows up an output that was not written.
        int32_t x = 99, y = 99;
        doc.GetAnchorOffset(c.w, c.h, c.anchor, x, y);
        EXPECT_EQ(x, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(y, c.y) << "anchor " << c.anchor;
    }
    int32_t x = 7, y = 8;
    // Anchor 9 is out of range and leaves both outputs as they were.
    doc.GetAnchorOffset(10, 10, 9, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

TEST_F(CanvasTransform, LargerCanvasAtTopLeftKeepsEveryPixel)
{
    Layer(0).pixels32.SetPixel(299, 199, 0xFF112233u);
    doc.selections.objects.Get(0)->mask.SetPixel(10, 20, 255);
    // Anchor 0 holds the top left corner, so old pixels keep their coordinates and the new area on
    // the right and below stays transparent.
    EXPECT_TRUE(doc.ResizeCanvas(400, 260, 0, nullptr));
    EXPECT_EQ(doc.width, 400);
    EXPECT_EQ(doc.height, 260);
    EXPECT_EQ(Layer(0).pixels32.GetPixel(299, 199), 0xFF112233u);
    EXPECT_EQ(Layer(0).pixels32.GetPixel(399, 259), 0u);
    EXPECT_EQ(doc.selections.objects.Get(0)->mask.GetPixel(10, 20), 255);
    EXPECT_FALSE(doc.busy);
}

// The page a page-wide edit is running on says it is busy at every report
// (the window takes no input from the events the progress window lets
// through), and not once the edit is over.
const CMangaEngine* g_running = nullptr;
// NoteBusy receives nothing but the progress record, so the page and the counts reach it through
// these globals.
int g_reports = 0;
int g_busyReports = 0;
uint32_t g_ticks = 0;
// Each reading moves the clock on by 200, so time always seems to have passed between two reports.
uint32_t StepTicks()
{
    return g_ticks += 200;
}
// Reads g_running without a check, so the page must be set before an edit is given this callback.
bool NoteBusy(TProgressInfo)
{
    ++g_reports;
    g_busyReports += g_running->busy ? 1 : 0;
    return true;
}

TEST_F(CanvasTransform, ThePageIsBusyWhileAPageWideEditRuns)
{
    Layer(0).pixels32.SetPixel(120, 70, 0xFF112233u);
    g_running = &doc;
    // Each report is due.
    SetTickSource(&StepTicks);
    // The edits run in turn on the same page: 300 x 200 becomes 260 x 240, then 330 x 170, then
    // 170 x 330.
    const struct {
        const char* name;
        std::function<bool()> run;
    } edits[] = {
        { "canvas size", [&] { return doc.ResizeCanvas(260, 240, 4, &NoteBusy); } },
        { "scale", [&] { return doc.ScaleCanvas(330, 170, &NoteBusy); } },
        { "turn", [&] { return doc.RotateCanvas(1, &NoteBusy); } },
    };
    for (const auto& edit : edits) {
        g_reports = 0;
        g_busyReports = 0;
        EXPECT_TRUE(edit.run()) << edit.name;
        // Without at least one report, the equal counts on the next line would prove nothing.
        EXPECT_GT(g_reports, 0) << edit.name;
        EXPECT_EQ(g_busyReports, g_reports) << edit.name;
        EXPECT_FALSE(doc.busy) << edit.name;
    }
    // The tick source is shared by the whole process and must not stay replaced for later tests.
    // The loop uses only EXPECT, which does not return early, so this line is reached after a
    // failed check too.
    SetTickSource(nullptr);
    g_running = nullptr;
}

TEST_F(CanvasTransform, CropWithNegativeCornerGrowsLeftAndTop)
{
    Layer(0).pixels32.SetPixel(0, 0, 0xFF0000FFu);
    Layer(0).pixels32.SetPixel(250, 150, 0xFF00FF00u);
    // The new canvas covers x from -20 to 179 and y from -10 to 89 of the old one. The pixel at 0,
    // 0 moves to 20, 10, and the one at 250, 150 falls outside.
    EXPECT_TRUE(doc.CropCanvas(-20, -10, 200, 100, nullptr));
    EXPECT_EQ(Layer(0).pixels32.GetPixel(20, 10), 0xFF0000FFu);
    EXPECT_EQ(Layer(0).pixels32.Width(), 200);
    EXPECT_EQ(Layer(0).pixels32.GetOpaqueBounds(), NRECT(20, 10, 1, 1)) << "the pixel outside the crop is gone";
}

TEST_F(CanvasTransform, ClockwiseTurnSwapsTheCanvasAndKeepsPixelsOnTheirPlace)
{
    Layer(0).pixels32.SetPixel(0, 0, 0xFF445566u);
    doc.selections.objects.Get(0)->mask.SetPixel(0, 0, 255);
    EXPECT_TRUE(doc.RotateCanvas(0, nullptr));
    EXPECT_EQ(doc.width, 200);
    EXPECT_EQ(doc.height, 300);
    EXPECT_EQ(Layer(0).prop.ofsx, 0);
    EXPECT_EQ(Layer(0).prop.ofsy, 0);
    // A clockwise turn sends x, y to 199 - y, x, so the top left pixel lands in the top right
    // corner at 199, 0.
    EXPECT_EQ(Layer(0).pixels32.GetPixel(199, 0), 0xFF445566u);
    const CMangaSelect& selection = *doc.selections.objects.Get(0);
    EXPECT_EQ(selection.mask.Width(), 200);
    EXPECT_EQ(selection.mask.GetPixel(199, 0), 255);
    // The selection's outline has to be present for the turned mask, not only the mask itself.
    EXPECT_FALSE(selection.ants.edges.empty());
    EXPECT_EQ(doc.strokeImage.Width(), 200) << "the active layer was activated again";
    EXPECT_FALSE(doc.busy);
}

// A layer wider than the canvas, reaching 10 pixels past its left edge.
TEST_F(CanvasTransform, MirrorsMoveTheOffsetsOfAnOversizedLayer)
{
    // The layer is 10 pixels wider than the page, so its column 10 lies on canvas column 0.
    Layer(0).pixels32.Resize(310, 200);
    Layer(0).prop.ofsx = -10;
    Layer(0).pixels32.SetPixel(10, 5, 0xFF000001u); // canvas (0, 5)
    // The cases build on each other, each mirror undone by the next. For kind 2 the new offset is
    // 300 - 310 + 10 = 0, and layer column 10 goes to 309 - 10 = 299. Kind 3 takes row 5 to 199 -
    // 5 = 194 and leaves the offsets alone.
    const struct {
        int32_t kind, ofsx, ofsy, canvasX, canvasY;
    } cases[] = {
        { 3, -10, 0, 0, 194 },
        { 3, -10, 0, 0, 5 },
        { 2, 0, 0, 299, 5 },
        { 2, -10, 0, 0, 5 },
    };
    for (const auto& c : cases) {
        doc.RotateCanvas(c.kind, nullptr);
        // The turned layer is built beside the old one and takes its place.
        const CMangaLayer& layer = Layer(0);
        EXPECT_EQ(layer.prop.ofsx, c.ofsx) << "kind " << c.kind;
        EXPECT_EQ(layer.prop.ofsy, c.ofsy) << "kind " << c.kind;
        // Subtracting the offset turns a canvas position into the layer's own coordinates.
        EXPECT_EQ(layer.pixels32.GetPixel(c.canvasX - layer.prop.ofsx, c.canvasY - layer.prop.ofsy), 0xFF000001u)
            << "kind " << c.kind;
    }
}

TEST_F(CanvasTransform, TwoMirrorsOrTwoHalfTurnsAreTheIdentity)
{
    doc.AddLayer8(nullptr);
    doc.AddLayer1(nullptr);
    for (int32_t x = 0; x < 300; x += 7)
        for (int32_t y = 0; y < 200; y += 11) {
            // y stays below 977, so each marked pixel gets its own colour. The largest sum, 294 *
            // 977 + 198, fits in 24 bits and leaves the alpha at 255.
            Layer(0).pixels32.SetPixel(x, y, 0xFF000000u | (x * 977u + y));
            // The coordinates are swapped and x wrapped at 200 to stay inside the page, which
            // gives this layer a pattern unlike the others.
            Layer(1).pixels8.SetPixel(y, x % 200, static_cast<uint8_t>(x + 1));
            Layer(2).pixels1.SetPixel(x, y, 1);
            doc.selections.objects.Get(0)->mask.SetPixel(x, y, 128);
        }
    CImageTile32 l0;
    CImageTile8 l1, mask;
    CImageTile1 l2;
    // Full copies are needed because the turns replace the layers they would be compared with.
    l0.Assign(Layer(0).pixels32);
    l1.Assign(Layer(1).pixels8);
    l2.Assign(Layer(2).pixels1);
    mask.Assign(doc.selections.objects.Get(0)->mask);
    for (int32_t kind : { 2, 3, 4 }) {
        doc.RotateCanvas(kind, nullptr);
        doc.RotateCanvas(kind, nullptr);
        EXPECT_TRUE(test::SamePixels(Layer(0).pixels32, l0)) << kind;
        EXPECT_TRUE(test::SamePixels(Layer(1).pixels8, l1)) << kind;
        EXPECT_TRUE(test::SamePixels(Layer(2).pixels1, l2)) << kind;
        EXPECT_TRUE(test::SamePixels(doc.selections.objects.Get(0)->mask, mask)) << kind;
        EXPECT_EQ(Layer(0).prop.ofsx, 0);
    }
    // Quarter turns are not their own inverse, so they are tested as a pair: clockwise, then back.
    doc.RotateCanvas(0, nullptr);
    doc.RotateCanvas(1, nullptr);
    EXPECT_TRUE(test::SamePixels(Layer(1).pixels8, l1));
    // Kind 5 does not exist and is refused with false.
    EXPECT_FALSE(doc.RotateCanvas(5, nullptr));
}

// The screen is laid again on the turned grey values: the preview equals
// the one of a layer that held the turned values from the start.
TEST_F(CanvasTransform, HalftoneDotsAreRebuiltAfterATurn)
{
    // Reset removes the layer made by SetUp, so the grey layer is the only one on the page.
    doc.Reset(300, 200);
    int32_t index = 0;
    CMangaLayer& before = *doc.AddLayer8(&index);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            before.pixels8.SetPixel(x, y, static_cast<uint8_t>(x * 255 / 300));
    before.SetHalftone(1, 60, true);
    // The ramp was written directly into pixels8, so the preview has to be brought up to date
    // before the turn.
    before.UpdateAllCaches();
    doc.RotateCanvas(0, nullptr);
    const CMangaLayer& layer = *doc.GetLayer(index);

    // The reference page has its own settings and is made at the turned size, 200 x 300. It gets
    // the turned grey values and the same screen, so only the way the preview came about differs.
    CMangaSystem system2;
    CMangaEngine fresh { nullptr, &system2 };
    fresh.Reset(200, 300);
    CMangaLayer& expected = *fresh.AddLayer8(&index);
    expected.pixels8.Assign(layer.pixels8);
    expected.SetHalftone(1, 60, true);
    expected.UpdateAllCaches();
    // Rules out a match between two empty previews.
    ASSERT_TRUE(layer.pixels1.HasAnyTile());
    EXPECT_EQ(layer.pixels1.Width(), 200);
    EXPECT_TRUE(test::SamePixels(layer.pixels1, expected.pixels1));
}

TEST_F(CanvasTransform, ScaleTakesItsFactorsFromTheClampedSize)
{
    Layer(0).pixels32.SetPixel(299, 100, 0xFF000000u);
    // 40000 is beyond the limit. A factor of 40000 / 300 would make the layer wider than the
    // clamped page, so the factor must come from the size after clamping.
    EXPECT_TRUE(doc.ScaleCanvas(40000, 400, nullptr));
    EXPECT_EQ(doc.width, kMaxImageSide);
    EXPECT_EQ(doc.height, 400);
    EXPECT_EQ(Layer(0).pixels32.Width(), kMaxImageSide) << "the layer is scaled to the clamped canvas";
    EXPECT_EQ(doc.selections.objects.Get(0)->mask.Width(), kMaxImageSide);
}

} // namespace
} // namespace kiln
