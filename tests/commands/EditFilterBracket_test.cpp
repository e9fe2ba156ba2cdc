/*
 * Checks the wrapper that runs a filter callback between recording an undo step and reporting the
 * changed area. The callback stands in for a filter by writing pixels directly, which shows that
 * the recorded area comes from the selection's tiles and not from what was written. The recorded
 * rectangle is in layer pixels, while the returned change and the dirty area are the same
 * rectangle moved by the layer's origin.
 */
#include "commands/EditFilterBracket.h"
#include "support/ChangeText.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "commands/CommandPage.h"
#include "engine/TUndoData.h"

namespace kiln {
namespace {

void Set(CMangaLayer& layer, int32_t x, int32_t y, uint32_t v)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        layer.pixels32.SetPixel(x, y, v);
        break;
    case TLayerKind::Bits8:
        layer.pixels8.SetPixel(x, y, static_cast<uint8_t>(v));
        break;
    default:
        layer.pixels1.SetPixel(x, y, static_cast<uint8_t>(v));
        break;
    }
}

// Sizes all three buffers whatever the layer's kind, so callers need not choose one.
void ResizeLayer(CMangaLayer& layer, int32_t w, int32_t h)
{
    layer.pixels32.Resize(w, h);
    layer.pixels8.Resize(w, h);
    layer.pixels1.Resize(w, h);
}

struct KindCase {
    TLayerKind kind;
    uint32_t before, after;
};
constexpr KindCase kKinds[] = {
    { TLayerKind::Bits32, 0x80445566, 0xff112233 },
    { TLayerKind::Bits8, 70, 200 },
    { TLayerKind::Bits1, 1, 0 },
};

// The layer's origin is (-100, 0): the selection's tile at the canvas
// origin is the area (100, 0, 128, 128) of the layer.
TEST(EditFilterBracket, RecordsAndRefreshesTheSelectionsTilesInLayerPixels)
{
    for (const KindCase& c : kKinds) {
        CommandPage page(300, 200, c.kind);
        CMangaLayer& layer = page.Layer();
        ResizeLayer(layer, 400, 200);
        layer.prop.ofsx = -100;
        PaintCoverage(page.SelectionMask(), NRECT(0, 0, 10, 10), 255);
        Set(layer, 110, 3, c.before);
        // Lies outside the recorded area, so neither the filter nor the undo may touch it.
        Set(layer, 300, 150, c.before);
        EXPECT_EQ(EditFilterArea(layer, page.doc.GetActiveSelection()), NRECT(100, 0, 128, 128));

        const TChange change = EditFilterBracket(page.context, "Filter (Gauss)", [&] {
            // The document is marked as modified after the callback returns, not before it runs.
            EXPECT_FALSE(page.doc.modified);
            Set(layer, 110, 3, c.after);
            // The last pixel of the area: 100 + 127 = 227. It takes c.before because c.after is 0
            // at 1 bit and would leave undo nothing to clear.
            Set(layer, 227, 127, c.before);
        });
        ASSERT_EQ(page.undo.GetCount(), 1);
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Filter (Gauss)");
        EXPECT_EQ(page.undo.PeekUndo()->rect, NRECT(100, 0, 128, 128));
        // The area said where the layer's origin puts it on the canvas.
        EXPECT_EQ(ChangeText(change), "pixels 0 at 0,0 128x128 redraw") << int(c.kind);
        EXPECT_TRUE(page.doc.modified);
        EXPECT_EQ(page.doc.dirtyRect, NRECT(0, 0, 128, 128)) << int(c.kind);

        SilentUndoDisplay display;
        ExecuteUndoRedo(0, page.doc, page.undo, display);
        EXPECT_EQ(LayerPixel(layer, 110, 3), c.before) << int(c.kind);
        EXPECT_EQ(LayerPixel(layer, 227, 127), 0u) << int(c.kind);
        EXPECT_EQ(LayerPixel(layer, 300, 150), c.before) << int(c.kind);
    }
}

TEST(EditFilterBracket, WithoutSelectedTilesTheWholeLayerLargerThanTheCanvas)
{
    CommandPage page(300, 200, TLayerKind::Bits32);
    ResizeLayer(page.Layer(), 420, 250);
    page.Layer().prop.ofsy = -20;
    // A selection holding no tile counts as none.
    ASSERT_NE(page.doc.GetActiveSelection(), nullptr);
    // The callback changes nothing, yet the step is recorded and the document marked: the bracket
    // does not compare pixels.
    const TChange change = EditFilterBracket(page.context, "Filter (Cloud)", [] {});
    EXPECT_EQ(page.undo.PeekUndo()->rect, NRECT(0, 0, 420, 250));
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Filter (Cloud)");
    EXPECT_EQ(ChangeText(change), "pixels 0 at 0,-20 420x250 redraw");
    EXPECT_EQ(page.doc.dirtyRect, NRECT(0, -20, 420, 250)) << "the area moved by the origin";
    EXPECT_TRUE(page.doc.modified);
}

TEST(EditFilterBracket, VectorLayersAreLeftAlone)
{
    CommandPage page(300, 200, TLayerKind::Vector);
    // Tiles are selected here, so the layer's kind is what remains to stop the filter.
    PaintCoverage(page.SelectionMask(), NRECT(0, 0, 10, 10), 255);
    bool ran = false;
    EXPECT_TRUE(EditFilterBracket(page.context, "Filter (Gauss)", [&] { ran = true; }).Empty());
    EXPECT_TRUE(EditFilterEnd(page.context).Empty());
    EXPECT_FALSE(ran);
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_FALSE(page.doc.modified);
    EXPECT_TRUE(page.doc.dirtyRect.IsNull());
}

} // namespace
} // namespace kiln
