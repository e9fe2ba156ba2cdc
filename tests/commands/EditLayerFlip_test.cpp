/*
 * Mirrors layers and turns them upside down, then checks where marked pixels land, what undo
 * restores and when a flip is refused. Raster layers flip whole or within the selected rectangle
 * and record one undo step per flip. Vector layers pass their selected objects to the
 * IVectorObjectOps of the document's system and record nothing. Selections are in canvas
 * coordinates and pixels in layer coordinates, so the expected positions subtract the layer's
 * offset.
 */
#include "commands/EditLayerFlip.h"
#include "support/ChangeText.h"

#include "CommandPage.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorObjectOps.h"
#include "engine/TUndoData.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// A value of the depth at (x, y): distinct where the depth allows.
uint32_t Mark(TLayerKind kind, int32_t x, int32_t y)
{
    // No mark is ever 0, so a marked pixel always differs from a blank one. At (10, 20) the 32-bit
    // mark is 0xff000a14 and the 8-bit one 1 + (70 + 60) % 254 = 131.
    switch (kind) {
    case TLayerKind::Bits32:
        return 0xff000000u | uint32_t(x) << 8 | uint32_t(y);
    case TLayerKind::Bits8:
        return uint32_t(1 + (x * 7 + y * 3) % 254);
    default:
        return 1;
    }
}

void SetMark(CMangaLayer& layer, int32_t x, int32_t y)
{
    const uint32_t v = Mark(layer.kind, x, y);
    switch (layer.kind) {
    case TLayerKind::Bits32:
        layer.pixels32.SetPixel(x, y, v);
        break;
    case TLayerKind::Bits8:
        layer.pixels8.SetPixel(x, y, uint8_t(v));
        break;
    default:
        layer.pixels1.SetPixel(x, y, uint8_t(v));
        break;
    }
}

using Flip = TChange (*)(TEditContext&);

// One flip to try. The mirror flag selects the expected undo caption; the pixel positions are in
// layer coordinates, unlike the selection.
struct Case {
    const char* name;
    Flip flip;
    bool mirror;
    int32_t ofsx; // the layer's offset
    NRECT selection; // canvas; null for none
    int32_t x, y; // a layer pixel that moves
    int32_t tx, ty; // where it goes
};

// An 800 x 600 page whose layer is marked along row 120 and column 120 (and
// at (10, 20)), at each depth.
TEST(EditLayerFlip, FlipsTheLayerOrTheSelectedRectangleAtEveryDepth)
{
    // A pixel lands at first + last - x of the flipped range, and likewise for y. On the whole
    // layer 10 goes to 0 + 799 - 10 = 789. With an offset of 30 the selected canvas columns
    // 100..149 are layer columns 70..119, so 119 goes to 70.
    const Case cases[] = {
        { "mirror whole", &EditLayerMirror, true, 0, {}, 10, 20, 789, 20 },
        { "upside down whole", &EditLayerUpsideDown, false, 0, {}, 10, 20, 10, 579 },
        { "mirror rect", &EditLayerMirror, true, 0, { 100, 100, 50, 40 }, 149, 120, 100, 120 },
        { "upside down rect", &EditLayerUpsideDown, false, 0, { 100, 100, 50, 40 }, 120, 139, 120, 100 },
        { "mirror rect, offset", &EditLayerMirror, true, 30, { 100, 100, 50, 40 }, 119, 120, 70, 120 },
        { "upside down rect, offset", &EditLayerUpsideDown, false, 30, { 100, 100, 50, 40 }, 90, 101, 90, 138 },
    };
    for (TLayerKind kind : { TLayerKind::Bits1, TLayerKind::Bits8, TLayerKind::Bits32 }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at kind " << int(kind));
            CommandPage page(800, 600, kind);
            CMangaLayer& layer = page.Layer();
            layer.prop.ofsx = c.ofsx;
            for (int32_t i = 0; i < 800; ++i) {
                SetMark(layer, i, 120);
                // The modulo keeps the row within the 600 rows; from i = 600 on, the same marks
                // are written again.
                SetMark(layer, 120, i % 600);
            }
            SetMark(layer, 10, 20);
            // Needed for the last case, whose pixel (90, 101) is on neither marked line.
            SetMark(layer, c.x, c.y);
            if (!c.selection.IsNull()) {
                PaintCoverage(page.SelectionMask(), c.selection, 255);
                // State 1 is one the flips accept; the next test shows that they refuse state 2.
                page.doc.GetActiveSelection()->state = 1;
            }
            // Copies all three buffers before the flip, so the comparison after undo needs no
            // switch on the depth.
            CImageTile32 before32;
            CImageTile8 before8;
            CImageTile1 before1;
            before32.Assign(layer.pixels32);
            before8.Assign(layer.pixels8);
            before1.Assign(layer.pixels1);
            const uint32_t moving = LayerPixel(layer, c.x, c.y);
            // Both ends are read before the flip because it swaps them: the landing pixel's old
            // value must turn up at the starting position.
            const uint32_t landing = LayerPixel(layer, c.tx, c.ty);

            // The selection's rectangle on the canvas, or the whole of it.
            TChange flipped = TChange::Pixels(0, c.selection);
            flipped.redraw = true;
            EXPECT_EQ(c.flip(page.context), flipped);
            EXPECT_EQ(LayerPixel(layer, c.tx, c.ty), moving);
            EXPECT_EQ(LayerPixel(layer, c.x, c.y), landing);
            EXPECT_EQ(layer.prop.ofsx, c.ofsx);
            if (!c.selection.IsNull()) {
                // Outside the rectangle nothing moves.
                const NRECT r(c.selection.x - c.ofsx, c.selection.y, c.selection.width, c.selection.height);
                EXPECT_EQ(LayerPixel(layer, r.x - 1, 120), Mark(kind, r.x - 1, 120));
                EXPECT_EQ(LayerPixel(layer, r.x + r.width, 120), Mark(kind, r.x + r.width, 120));
                EXPECT_EQ(LayerPixel(layer, 120, r.y - 1), Mark(kind, 120, (r.y - 1)));
            }
            ASSERT_EQ(page.undo.GetCount(), 1);
            EXPECT_EQ(page.undo.PeekUndo()->caption, c.mirror ? "Layer Edit (Mirror)" : "Layer Edit (Upside Down)");

            SilentUndoDisplay display;
            ExecuteUndoRedo(0, page.doc, page.undo, display);
            CMangaLayer& back = page.Layer();
            EXPECT_TRUE(test::SamePixels(back.pixels32, before32));
            EXPECT_TRUE(test::SamePixels(back.pixels8, before8));
            EXPECT_TRUE(test::SamePixels(back.pixels1, before1));
            EXPECT_EQ(LayerPixel(back, c.x, c.y), moving);
            EXPECT_EQ(LayerPixel(back, c.tx, c.ty), landing);
            // Twice gives the first pixels back.
            c.flip(page.context);
            c.flip(page.context);
            for (int32_t i = 0; i < 800; ++i)
                ASSERT_EQ(LayerPixel(back, i, 120), Mark(kind, i, 120)) << i;
            EXPECT_EQ(LayerPixel(back, 10, 20), Mark(kind, 10, 20));
        }
    }
}

TEST(EditLayerFlip, FreeFormSelectionAndBusyPageAreRefused)
{
    for (Flip flip : { &EditLayerMirror, &EditLayerUpsideDown }) {
        CommandPage page(200, 150, TLayerKind::Bits32);
        // Outside the selection, so it would move if a refused flip fell back to the whole layer:
        // to column 189 when mirrored, to row 129 when turned upside down.
        page.Layer().pixels32.SetPixel(10, 20, 0xffff0000u);
        PaintCoverage(page.SelectionMask(), NRECT(30, 30, 20, 20), 255);
        page.doc.GetActiveSelection()->state = 2;
        EXPECT_TRUE(flip(page.context).Empty());
        // Puts back the accepted state, so that the busy flag is the one remaining reason to
        // refuse.
        page.doc.GetActiveSelection()->state = 1;
        page.system.busy = true;
        EXPECT_TRUE(flip(page.context).Empty());
        EXPECT_EQ(page.undo.GetCount(), 0);
        EXPECT_EQ(page.Layer().pixels32.GetPixel(10, 20), 0xffff0000u);
    }
}

// Records which objects the flip turned, and how.
class TurnRecorder final : public IVectorObjectOps {
public:
    void Scale(CMangaVector&, double, double, bool) override { }
    void Move(CMangaVector&, double, double) override { }
    void ResetIcon(CMangaVector&) override { }
    void UpdateIcon(CMangaVector&) override { }
    std::string FontName(const CMangaVector&) override { return {}; }
    void TurnOnCanvas(CMangaVector& object, int32_t kind, int32_t w, int32_t h) override
    {
        // Keeps the object's address and not a copy, so that a test can tell which object was
        // turned. The pointer is usable only as long as the document keeps the object.
        turned.push_back({ &object, kind, w, h });
    }
    struct Turn {
        CMangaVector* object;
        int32_t kind, w, h;
    };
    std::vector<Turn> turned;
};

TEST(EditLayerFlip, OnAVectorLayerOnlySelectedObjectsFlipUnrecorded)
{
    TurnRecorder ops;
    // Both the recorder and this system are declared before the page and so outlive it, as the
    // document holds a pointer to the system.
    CMangaSystem withOps { nullptr, &ops };
    CommandPage page(300, 200, TLayerKind::Vector);
    page.doc.system = &withOps;
    CMangaVector* first = page.doc.AddVectorObject(&page.Layer(), 0);
    CMangaVector* second = page.doc.AddVectorObject(&page.Layer(), 1);
    // Selects the second object, so a flip that turned every object would make four calls instead
    // of two.
    page.Layer().vectors.SelectOnly(1);
    // The returned change is not empty even though no undo step is added, so callers still learn
    // that something changed.
    EXPECT_FALSE(EditLayerMirror(page.context).Empty());
    EXPECT_FALSE(EditLayerUpsideDown(page.context).Empty());
    ASSERT_EQ(ops.turned.size(), 2u);
    EXPECT_EQ(ops.turned[0].object, second);
    // The turn kind tells the two flips apart: 2 for the mirror, 3 for upside down. The size
    // passed along is that of the canvas.
    EXPECT_EQ(ops.turned[0].kind, 2);
    EXPECT_EQ(ops.turned[1].kind, 3);
    EXPECT_EQ(ops.turned[1].w, 300);
    EXPECT_EQ(ops.turned[1].h, 200);
    // Without this, the pointer check above could not tell the selected object from the other one.
    EXPECT_NE(first, second);
    EXPECT_EQ(page.undo.GetCount(), 0);
}

} // namespace
} // namespace kiln
