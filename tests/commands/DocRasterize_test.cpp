/*
 * Checks how the visible layers of a page are flattened, either into a 32-bit or 8-bit image or
 * into a single layer that replaces the others. A stub dialog stands between the page and the
 * result: it records the request as it was preselected, then changes depth and colour forcing or
 * cancels. The tests compare pixels inside the selected rectangle, which becomes the whole result,
 * so canvas positions shift by its corner. They also check the preselected depth, the undo step
 * and that a refused run leaves page and history as they were.
 */
#include "commands/DocRasterize.h"

#include "CommandPage.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kBlack = 0xff000000u;

// Answers like a user: keeps or replaces the preselected depth, ticks the
// boxes it is told to, or cancels; remembers what it was shown.
class StubRasterizeDialog final : public IRasterizeOptionDialog {
public:
    bool Execute(TRasterizeRequest& request) override
    {
        // Copied before the answers are written in, so tests see what was preselected and not what
        // the stub chose.
        shown = request;
        ++calls;
        if (depth)
            request.depth = depth;
        request.forceMonoColours = forceColours;
        return ok;
    }
    bool ok = true;
    int32_t depth = 0; // 0 keeps the preselected depth
    bool forceColours = false;
    TRasterizeRequest shown;
    int calls = 0;
};

// A 200 x 120 page: a 32-bit layer with red at canvas (105, 52) and a
// half-transparent blue block, drawn 20 pixels right of its origin; a
// hidden green layer and a draft green layer over everything.
struct RasterPage : CommandPage {
    RasterPage()
        : CommandPage(200, 120, TLayerKind::Bits32)
    {
        CMangaLayer& base = Layer();
        base.prop.ofsx = 20;
        // Pixel positions are the layer's own: 85 plus the offset of 20 gives canvas x 105.
        base.pixels32.SetPixel(85, 52, kRed);
        for (int32_t y = 60; y < 70; ++y)
            for (int32_t x = 90; x < 110; ++x)
                base.pixels32.SetPixel(x - 20, y, 0x800000ffu);
        // The first pass adds a layer that is hidden but no draft, the second a visible draft.
        // Each has just one reason to be left out, so ignoring either flag would turn the result
        // green.
        for (bool draft : { false, true }) {
            int32_t index = 0;
            CMangaLayer& cover = *doc.AddLayer32(&index);
            cover.pixels32.Fill(kGreen);
            cover.prop.visible = draft;
            cover.prop.draft = draft;
        }
    }
    void Select(const NRECT& r, uint8_t value) { PaintCoverage(SelectionMask(), r, value); }
};

TEST(DocRasterize, SelectionCombinesToItsRectangleWithoutHiddenOrDraftLayersAndUndoRestoresAll)
{
    RasterPage page;
    // Covers canvas x 100 to 129 and y 50 to 69, hence the 30 x 20 result below.
    page.Select(NRECT(100, 50, 30, 20), 255);
    StubRasterizeDialog dialog;
    ASSERT_TRUE(DocCombineLayers(page.context, dialog));

    EXPECT_EQ(dialog.shown.depth, 32);
    ASSERT_EQ(page.doc.width, 30);
    ASSERT_EQ(page.doc.height, 20);
    ASSERT_EQ(page.doc.GetLayerCount(), 1);
    const CMangaLayer& flat = page.Layer();
    // Canvas (105, 52) less the selection's corner (100, 50).
    EXPECT_EQ(flat.pixels32.GetPixel(5, 2), kRed);
    EXPECT_EQ(flat.pixels32.GetPixel(0, 10), 0x800000ffu) << "partial alpha kept";
    // This is canvas (129, 69), right of the blue block, which ends at x 109, so only a green
    // layer could colour it.
    EXPECT_EQ(flat.pixels32.GetPixel(29, 19), 0u) << "nothing of the green layers";
    EXPECT_TRUE(page.system.antsEnabled);
    ASSERT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Combine Layers");

    SilentUndoDisplay display;
    ExecuteUndoRedo(0, page.doc, page.undo, display);
    ASSERT_EQ(page.doc.width, 200);
    EXPECT_EQ(page.doc.height, 120);
    ASSERT_EQ(page.doc.GetLayerCount(), 3);
    EXPECT_EQ(page.doc.GetLayer(0)->pixels32.GetPixel(85, 52), kRed);
    EXPECT_EQ(page.doc.GetLayer(0)->prop.ofsx, 20);
    EXPECT_TRUE(page.doc.GetLayer(2)->prop.draft);
    // The last selected pixel, 100 + 30 - 1 and 50 + 20 - 1: the selection comes back in canvas
    // coordinates along with the old page size.
    EXPECT_EQ(page.SelectionMask().GetPixel(129, 69), 255);
}

// A soft-edged mask: the result is transparent where nothing is selected
// and partly transparent (8 bits: lighter) where the mask is partial.
TEST(DocRasterize, MaskFadesThePictureAtBothDepths)
{
    for (int32_t depth : { 32, 8 }) {
        SCOPED_TRACE(depth);
        RasterPage page;
        // Shifted by 20, the black layer still covers the whole selection, so differences in the
        // result come from the mask alone.
        page.doc.GetLayer(0)->pixels32.Fill(kBlack);
        page.Select(NRECT(100, 50, 30, 20), 255);
        page.SelectionMask().SetPixel(100, 50, 0);
        // Coverage 64 at canvas (110, 50) lands at result (10, 0): as alpha 0x40 over black at 32
        // bits, as ink value 64 at 8 bits.
        page.SelectionMask().SetPixel(110, 50, 64);
        StubRasterizeDialog dialog;
        dialog.depth = depth;
        CImageTile32 image32;
        CImageTile8 image8;
        int32_t dpi = 0;
        // The return value is the depth chosen, which also tells which of the two images was
        // filled; a cancelled dialog gives -1.
        ASSERT_EQ(DocRasterizeVisible(page.doc, dialog, image32, image8, dpi), depth);
        EXPECT_EQ(dpi, page.doc.GetDPI());
        if (depth == 32) {
            EXPECT_EQ(image8.Width(), 0) << "the other image is untouched";
            ASSERT_EQ(image32.Width(), 30);
            EXPECT_EQ(image32.Height(), 20);
            EXPECT_EQ(image32.GetPixel(0, 0), 0u);
            EXPECT_EQ(image32.GetPixel(10, 0), 0x40000000u);
            EXPECT_EQ(image32.GetPixel(29, 19), kBlack);
        } else {
            EXPECT_EQ(image32.Width(), 0);
            ASSERT_EQ(image8.Width(), 30);
            EXPECT_EQ(image8.GetPixel(0, 0), 0);
            EXPECT_EQ(image8.GetPixel(10, 0), 64);
            EXPECT_EQ(image8.GetPixel(29, 19), 255);
        }
    }
}

TEST(DocRasterize, DepthFollowsTheVisibleContent)
{
    // The depth is 32 when something visible needs colour, be it a 32-bit layer, a coloured ink
    // layer or a coloured object on a black vector layer. Hiding that layer brings it back to 8.
    struct Case {
        const char* name;
        TLayerKind kind;
        uint32_t colour;
        bool visible;
        bool redObject;
        int32_t depth;
    };
    const Case cases[] = {
        { "black 1-bit", TLayerKind::Bits1, kBlack, true, false, 8 },
        { "black 8-bit", TLayerKind::Bits8, kBlack, true, false, 8 },
        { "32-bit", TLayerKind::Bits32, kBlack, true, false, 32 },
        { "hidden 32-bit", TLayerKind::Bits32, kBlack, false, false, 8 },
        { "blue 8-bit", TLayerKind::Bits8, kBlue, true, false, 32 },
        { "hidden blue 8-bit", TLayerKind::Bits8, kBlue, false, false, 8 },
        { "red object", TLayerKind::Vector, kBlack, true, true, 32 },
        { "hidden red object", TLayerKind::Vector, kBlack, false, true, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page's own 8-bit layer stays below the tested one and does not raise the depth, as
        // the hidden cases show.
        CommandPage page(90, 60, TLayerKind::Bits8);
        int32_t index = 0;
        CMangaLayer* layer = c.kind == TLayerKind::Bits32 ? page.doc.AddLayer32(&index)
            : c.kind == TLayerKind::Bits8                 ? page.doc.AddLayer8(&index)
            : c.kind == TLayerKind::Bits1                 ? page.doc.AddLayer1(&index)
                                                          : page.doc.AddVectorLayer(&index);
        layer->prop.color = c.colour;
        layer->prop.visible = c.visible;
        if (c.redObject)
            page.doc.AddVectorObject(layer, 0)->prop.color = kRed;
        StubRasterizeDialog dialog;
        // Cancelling is enough here, since the preselection has been recorded by then; it also
        // shows that both images stay empty.
        dialog.ok = false;
        CImageTile32 image32;
        CImageTile8 image8;
        int32_t dpi = 0;
        EXPECT_EQ(DocRasterizeVisible(page.doc, dialog, image32, image8, dpi), -1);
        EXPECT_EQ(dialog.shown.depth, c.depth);
        // Unlike the depth, this ignores visibility: the hidden blue layer still enables the
        // colour box while the depth stays 8. The red object does not enable it, as its layer is
        // black.
        EXPECT_EQ(dialog.shown.colourEnabled, c.colour == kBlue);
        EXPECT_EQ(image32.Width(), 0);
        EXPECT_EQ(image8.Width(), 0);
    }
}

// Nothing is combined, recorded or changed: after Cancel, on a busy page
// and with a selection whose tiles select nothing.
TEST(DocRasterize, RefusedRastersChangeNothing)
{
    const char* const cases[] = { "cancel", "busy", "empty selection" };
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        RasterPage page;
        StubRasterizeDialog dialog;
        // Comparing pointers works because name is copied from this same array.
        if (name == cases[0])
            dialog.ok = false;
        if (name == cases[1])
            page.system.busy = true;
        if (name == cases[2]) {
            page.Select(NRECT(10, 10, 5, 5), 255);
            // Painting and then clearing is not the same as never selecting: without a selection
            // the whole page is taken, as the last test shows, while this mask is refused.
            page.Select(NRECT(10, 10, 5, 5), 0);
        }
        EXPECT_FALSE(DocCombineLayers(page.context, dialog));
        // The dialog is shown once even on a busy page or with an empty selection, so those
        // refusals come after the answer.
        EXPECT_EQ(dialog.calls, 1);
        EXPECT_EQ(page.doc.width, 200);
        EXPECT_EQ(page.doc.GetLayerCount(), 3);
        EXPECT_EQ(page.undo.GetCount(), 0);
    }
    // With no undo store nothing is asked or combined, and it says so.
    RasterPage page;
    StubRasterizeDialog dialog;
    // This check comes before the dialog, unlike the refusals above, so the call count stays 0.
    page.context.undo = nullptr;
    EXPECT_FALSE(DocCombineLayers(page.context, dialog));
    EXPECT_EQ(dialog.calls, 0);
    EXPECT_EQ(page.doc.GetLayerCount(), 3);
}

TEST(DocRasterize, EightBitsCombineIntoAnInkLayerWithForcedColours)
{
    CommandPage page(90, 60, TLayerKind::Bits8);
    // The colour belongs to the layer while its pixels hold only coverage, so forcing colours lets
    // the 255 at (7, 3) come through at full strength.
    page.Layer().prop.color = kBlue;
    page.Layer().pixels8.SetPixel(7, 3, 255);
    StubRasterizeDialog dialog;
    dialog.depth = 8;
    dialog.forceColours = true;
    ASSERT_TRUE(DocCombineLayers(page.context, dialog));
    EXPECT_TRUE(dialog.shown.colourEnabled);
    ASSERT_EQ(page.Layer().kind, TLayerKind::Bits8);
    // Nothing is selected, so the result keeps the full page width and pixel positions do not
    // shift.
    EXPECT_EQ(page.doc.width, 90);
    EXPECT_EQ(page.Layer().pixels8.GetPixel(7, 3), 255) << "blue drawn as black ink";
    // The mirrored position stays empty, which would catch x and y being swapped.
    EXPECT_EQ(page.Layer().pixels8.GetPixel(3, 7), 0);
}

} // namespace
} // namespace kiln
