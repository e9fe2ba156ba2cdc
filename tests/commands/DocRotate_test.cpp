#include "commands/DocRotate.h"

#include "CommandPage.h"
#include "commands/DocScaleLayer.h"
#include "commands/EditFillSelected.h"
#include "engine/TUndoData.h"
#include "image/CImage32.h"
#include "support/ImageCompare.h"
#include "support/WatchedProgress.h"

#include <gtest/gtest.h>
#include <numbers>

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xffff0000u;

// The pixel a raster layer shows at a canvas point, whatever its depth.
uint32_t CanvasPixel(const CMangaLayer& layer, int32_t x, int32_t y)
{
    return LayerPixel(layer, x - layer.prop.ofsx, y - layer.prop.ofsy);
}

// An 800 x 600 page at 350 dpi with a layer of each depth, each smaller
// than the canvas at its own offset and marked at canvas (110, 70).
struct TurnPage : CommandPage {
    TurnPage()
        : CommandPage(800, 600, TLayerKind::Bits32)
    {
        doc.SetDPI(350);
        int32_t index = 0;
        doc.AddLayer8(&index);
        doc.AddLayer1(&index);
        const int32_t offsets[3][2] = { { 30, 20 }, { -40, 10 }, { 0, -25 } };
        for (int32_t i = 0; i < 3; ++i) {
            CMangaLayer& layer = *doc.GetLayer(i);
            layer.prop.ofsx = offsets[i][0];
            layer.prop.ofsy = offsets[i][1];
            Set(layer, 110, 70, i == 0 ? kRed : 1);
            Set(layer, 111, 70, i == 0 ? 0x80102030u : 1);
            layer.UpdateAllCaches();
        }
        PaintCoverage(SelectionMask(), NRECT(100, 50, 40, 21), 255);
    }
    static void Set(CMangaLayer& layer, int32_t x, int32_t y, uint32_t value)
    {
        const int32_t lx = x - layer.prop.ofsx, ly = y - layer.prop.ofsy;
        if (layer.kind == TLayerKind::Bits32)
            layer.pixels32.SetPixel(lx, ly, value);
        else if (layer.kind == TLayerKind::Bits8)
            layer.pixels8.SetPixel(lx, ly, 200);
        else
            layer.pixels1.SetPixel(lx, ly, 1);
    }
    // Every layer's pixels and offset, and the selection, as they are now.
    struct Picture {
        CImageTile32 p32;
        CImageTile8 p8;
        CImageTile1 p1;
        CImageTile8 mask;
        int32_t offsets[3][2];
    };
    void Take(Picture& p) const
    {
        p.p32.Assign(doc.GetLayer(0)->pixels32);
        p.p8.Assign(doc.GetLayer(1)->pixels8);
        p.p1.Assign(doc.GetLayer(2)->pixels1);
        p.mask.Assign(doc.GetActiveSelection()->mask);
        for (int32_t i = 0; i < 3; ++i) {
            p.offsets[i][0] = doc.GetLayer(i)->prop.ofsx;
            p.offsets[i][1] = doc.GetLayer(i)->prop.ofsy;
        }
    }
    void ExpectPicture(const Picture& p) const
    {
        EXPECT_TRUE(test::SamePixels(doc.GetLayer(0)->pixels32, p.p32));
        EXPECT_TRUE(test::SamePixels(doc.GetLayer(1)->pixels8, p.p8));
        EXPECT_TRUE(test::SamePixels(doc.GetLayer(2)->pixels1, p.p1));
        EXPECT_TRUE(test::SamePixels(doc.GetActiveSelection()->mask, p.mask));
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(doc.GetLayer(i)->prop.ofsx, p.offsets[i][0]) << i;
            EXPECT_EQ(doc.GetLayer(i)->prop.ofsy, p.offsets[i][1]) << i;
        }
    }
    void Step(int mode)
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(mode, doc, undo, display);
    }
};

// Each menu kind: its caption, where canvas (110, 70) lands at every depth,
// and an exact undo and redo.
TEST(DocRotate, CanvasTurnsUndoAndRedoExactly)
{
    struct Case {
        int32_t kind;
        const char* caption;
        int32_t width, height;
        int32_t x, y; // where canvas (110, 70) goes
    };
    const Case cases[] = {
        { 0, "Rotate (Right)", 600, 800, 529, 110 },
        { 1, "Rotate (Left)", 600, 800, 70, 689 },
        { 2, "Rotate (Mirror)", 800, 600, 689, 70 },
        { 3, "Rotate (Upside Down)", 800, 600, 110, 529 },
        { 4, "Rotate (180deg)", 800, 600, 689, 529 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TurnPage page;
        TurnPage::Picture before;
        page.Take(before);
        ASSERT_TRUE(RotateCanvas(page.context, c.kind));
        EXPECT_EQ(page.doc.width, c.width);
        EXPECT_EQ(page.doc.height, c.height);
        EXPECT_EQ(page.doc.GetDPI(), 350);
        EXPECT_TRUE(page.doc.modified);
        EXPECT_EQ(CanvasPixel(*page.doc.GetLayer(0), c.x, c.y), kRed);
        EXPECT_EQ(CanvasPixel(*page.doc.GetLayer(1), c.x, c.y), 200u);
        EXPECT_EQ(CanvasPixel(*page.doc.GetLayer(2), c.x, c.y), 1u);
        EXPECT_EQ(page.SelectionMask().GetPixel(c.x, c.y), 255);
        ASSERT_EQ(page.undo.GetCount(), 1);
        EXPECT_EQ(page.undo.PeekUndo()->caption, c.caption);
        TurnPage::Picture turned;
        page.Take(turned);

        page.Step(0);
        EXPECT_EQ(page.doc.width, 800);
        EXPECT_EQ(page.doc.height, 600);
        page.ExpectPicture(before);
        page.Step(1);
        EXPECT_EQ(page.doc.width, c.width);
        page.ExpectPicture(turned);
    }
}

TEST(DocRotate, UnknownKindDoesNothing)
{
    TurnPage page;
    EXPECT_FALSE(RotateCanvas(page.context, 5));
    EXPECT_FALSE(RotateCanvas(page.context, -1));
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_EQ(page.doc.width, 800);
}

// A full 800 x 600 layer turned clockwise stands 600 x 800 at its old
// offset, so the canvas keeps only its upper 600 rows.
TEST(DocRotate, LayerTurnKeepsTheOffsetAndLosesWhatLeavesTheCanvas)
{
    struct Case {
        int32_t kind;
        int32_t x, y; // where layer pixel (100, 10) goes
    };
    const Case cases[] = { { 0, 589, 100 }, { 1, 10, 699 }, { 2, 699, 589 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CommandPage page(800, 600, TLayerKind::Bits32);
        CMangaLayer& layer = page.Layer();
        layer.pixels32.Fill(0xff808080u);
        layer.pixels32.SetPixel(100, 10, kRed);
        layer.pixels32.SetPixel(700, 10, kRed);
        ASSERT_TRUE(DocRotateLayer90(page.context, c.kind));
        EXPECT_EQ(CanvasPixel(layer, c.x, c.y), c.y < 600 ? kRed : 0u);
        EXPECT_LE(layer.prop.ofsy + layer.GetHeight(), 600) << "clipped to the canvas";
        // A quarter turn leaves the canvas right of x = 600 empty.
        EXPECT_EQ(CanvasPixel(layer, 650, 10), c.kind == 2 ? 0xff808080u : 0u);
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Layer (Rotate)");
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, page.doc, page.undo, display);
        EXPECT_EQ(page.Layer().GetWidth(), 800);
        EXPECT_EQ(page.Layer().GetHeight(), 600);
        EXPECT_EQ(page.Layer().pixels32.GetPixel(700, 10), kRed);
        EXPECT_EQ(page.Layer().pixels32.GetPixel(799, 599), 0xff808080u);
    }
}

TEST(DocRotate, LayerTurnKeepsTheScreenAndRefusesVectorLayers)
{
    CommandPage page(300, 200, TLayerKind::Bits8);
    page.Layer().SetHalftone(1, 85, true);
    PaintCoverage(page.Layer().pixels8, NRECT(20, 30, 40, 40), 128);
    page.Layer().RebuildHalftonePreview();
    ASSERT_TRUE(page.Layer().pixels1.HasAnyTile());
    ASSERT_TRUE(DocRotateLayer90(page.context, 0));
    EXPECT_EQ(page.Layer().prop.halftoneType, 1);
    EXPECT_EQ(page.Layer().prop.halftoneLine, 85);
    EXPECT_EQ(page.Layer().pixels8.GetPixel(199 - 30, 20), 128);
    EXPECT_TRUE(page.Layer().pixels1.HasAnyTile()) << "the screened preview is drawn again";
    EXPECT_FALSE(DocRotateLayer90(page.context, 3));

    int32_t index = 0;
    page.doc.AddVectorLayer(&index);
    EXPECT_FALSE(DocRotateLayer90(page.context, 0));
    EXPECT_EQ(page.undo.GetCount(), 1);
}

// Answers with the angle it is given; remembers the preview.
class StubRotateDialog final : public IRotateLayerDialog {
public:
    void GetPreviewArea(int32_t& width, int32_t& height) const override
    {
        width = 120;
        height = 100;
    }
    bool Execute(const CImage32& preview, TRotateRequest& request) override
    {
        shown = preview;
        openedAt = request.angle;
        request.angle = angle;
        return ok;
    }
    double angle = 0;
    bool ok = true;
    double openedAt = -1;
    CImage32 shown;
};

TEST(DocRotate, DialogAngleIsRadiansClockwiseNegative)
{
    EXPECT_DOUBLE_EQ(RotateDialogAngle("30", true, 0), -30 * 2 * std::numbers::pi / 360);
    EXPECT_DOUBLE_EQ(RotateDialogAngle("30", false, 0), 30 * 2 * std::numbers::pi / 360);
    EXPECT_DOUBLE_EQ(RotateDialogAngle("-12.5", false, 0), -12.5 * 2 * std::numbers::pi / 360);
    EXPECT_EQ(RotateDialogAngle("abc", true, 0.25), 0.25);
    EXPECT_EQ(RotateDialogAngle("", true, 0.25), 0.25);
    EXPECT_EQ(RotateDialogAngle("inf", true, 0.25), 0.25);
}

TEST(DocRotate, AngleTurnShowsThePreviewAndSkipsCancelAndZero)
{
    CommandPage page(400, 200, TLayerKind::Bits8);
    PaintCoverage(page.Layer().pixels8, NRECT(0, 0, 200, 200), 255);
    page.Layer().UpdateAllCaches();
    StubRotateDialog dialog;
    EXPECT_FALSE(DocRotateLayerAngle(page.context, dialog)) << "angle 0";
    EXPECT_EQ(dialog.openedAt, 0);
    EXPECT_EQ(dialog.shown.width, 120);
    EXPECT_EQ(dialog.shown.height, 60);
    EXPECT_EQ(dialog.shown.GetPixel(119, 30), 0xffffffffu) << "white paper";
    EXPECT_EQ(dialog.shown.GetPixel(10, 30), 0xff000000u) << "black ink";
    dialog.angle = 0.5;
    dialog.ok = false;
    EXPECT_FALSE(DocRotateLayerAngle(page.context, dialog));
    EXPECT_EQ(page.undo.GetCount(), 0);

    dialog.ok = true;
    dialog.angle = std::numbers::pi;
    ASSERT_TRUE(DocRotateLayerAngle(page.context, dialog));
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Layer (Rotate)");
    EXPECT_EQ(CanvasPixel(page.Layer(), 399, 100), 255u) << "a half turn about the layer's centre";
    EXPECT_EQ(CanvasPixel(page.Layer(), 0, 100), 0u);

    // A vector layer's preview is the picture the view last rendered of
    // it, kept in its proportions.
    CommandPage objects(400, 200, TLayerKind::Vector);
    objects.Layer().vectorCache.Resize(300, 100);
    objects.Layer().vectorCache.Fill(0xff2040c0u);
    dialog.ok = false;
    EXPECT_FALSE(DocRotateLayerAngle(objects.context, dialog));
    EXPECT_EQ(dialog.shown.width, 120);
    EXPECT_EQ(dialog.shown.height, 40);
}

// The layer panel's turns and scale, each run under a progress window
// with a stop button, and the caption of its undo step.
struct StopCase {
    const char* name;
    TLayerKind kind;
    bool (*run)(TEditContext&);
    const char* caption;
};
const StopCase kStopCases[] = {
    { "right 32", TLayerKind::Bits32, [](TEditContext& e) { return DocRotateLayer90(e, 0); }, "Layer (Rotate)" },
    { "half 8", TLayerKind::Bits8, [](TEditContext& e) { return DocRotateLayer90(e, 2); }, "Layer (Rotate)" },
    { "angle 32", TLayerKind::Bits32,
        [](TEditContext& e) {
            StubRotateDialog dialog;
            dialog.angle = 0.3;
            return DocRotateLayerAngle(e, dialog);
        },
        "Layer (Rotate)" },
    { "angle 1", TLayerKind::Bits1,
        [](TEditContext& e) {
            StubRotateDialog dialog;
            dialog.angle = -1.1;
            return DocRotateLayerAngle(e, dialog);
        },
        "Layer (Rotate)" },
    { "scale 32", TLayerKind::Bits32, [](TEditContext& e) { return DocScaleLayer(e, 251, 377); }, "Layer (Resize)" },
    { "scale 8", TLayerKind::Bits8, [](TEditContext& e) { return DocScaleLayer(e, 610, 190); }, "Layer (Resize)" },
};

// A 420 x 300 page of one layer of the kind at (37, -21): half-transparent
// ink over three tile rows, opaque ink at one corner, so a turn or scale
// moves both.
struct InkedLayerPage : CommandPage {
    explicit InkedLayerPage(TLayerKind kind)
        : CommandPage(420, 300, kind)
    {
        CMangaLayer& layer = Layer();
        layer.prop.ofsx = 37;
        layer.prop.ofsy = -21;
        for (int32_t y = 30; y < 260; ++y)
            for (int32_t x = 20; x < 300; ++x)
                PutLayerPixel(layer, x, y, x < 60 && y < 70 ? 0xff10a040u : 0x80ff2010u);
        layer.UpdateAllCaches();
    }
};

// Stopped part-way, or by a click on Stop still waiting after the last
// report, the layer is exactly as it was (pixels, size, offset) and the
// history keeps every step it had, the undone one too; run to the end, the
// step is recorded and undoes to the same layer.
TEST(DocRotate, LayerTurnsAndScaleStopWithTheLayerAsItWas)
{
    const SteppedClock clock;
    struct Hand {
        int stopAt;
        bool clickAfterLast;
    };
    for (const StopCase& c : kStopCases)
        for (const Hand hand : { Hand { 2, false }, Hand { 0, true }, Hand { 0, false } }) {
            const bool stops = hand.stopAt != 0 || hand.clickAfterLast;
            InkedLayerPage page(c.kind);
            CMangaLayer& layer = page.Layer();
            // An earlier step, undone: a stopped run must leave it to redo.
            page.undo.PushLayer(layer, 0, "Earlier");
            PutLayerPixel(layer, 5, 5, 0xff000000u);
            SilentUndoDisplay display;
            ExecuteUndoRedo(0, page.doc, page.undo, display);
            // The undo put a layer made from the record in the old one's place.
            const std::vector<uint32_t> before = LayerPixels(page.Layer());
            const int32_t width = page.Layer().GetWidth(), height = page.Layer().GetHeight();
            const int32_t steps = page.undo.GetCount();
            const bool modified = page.doc.modified;

            test::WatchedProgress window;
            window.stopAt = hand.stopAt;
            window.shown = hand.clickAfterLast;
            window.clickWaiting = hand.clickAfterLast;
            SetProgressWindow(&window);
            const bool done = c.run(page.context);
            SetProgressWindow(nullptr);
            CMangaLayer& after = page.Layer();
            const std::string name = std::string(c.name)
                + (hand.stopAt                ? " stopped"
                        : hand.clickAfterLast ? " stopped after the last report"
                                              : " finished");
            EXPECT_TRUE(window.cancellable) << name << ": a stop offered";
            if (stops) {
                ASSERT_GE(window.Reports(), hand.stopAt) << name;
                EXPECT_FALSE(done) << name;
                EXPECT_EQ(after.GetWidth(), width) << name;
                EXPECT_EQ(after.GetHeight(), height) << name;
                EXPECT_EQ(after.prop.ofsx, 37) << name;
                EXPECT_EQ(after.prop.ofsy, -21) << name;
                EXPECT_TRUE(LayerPixels(after) == before) << name;
                EXPECT_EQ(page.undo.GetCount(), steps) << name;
                ASSERT_TRUE(page.undo.CanRedo()) << name;
                EXPECT_EQ(page.undo.PeekRedo()->caption, "Earlier") << name;
                EXPECT_EQ(page.doc.modified, modified) << name;
                continue;
            }
            ASSERT_TRUE(done) << name;
            ASSERT_FALSE(page.undo.CanRedo()) << name;
            EXPECT_EQ(page.undo.PeekUndo()->caption, c.caption) << name;
            EXPECT_TRUE(LayerPixels(after) != before || after.prop.ofsx != 37) << name << ": the layer changed";
            ExecuteUndoRedo(0, page.doc, page.undo, display);
            EXPECT_EQ(page.Layer().GetWidth(), width) << name;
            EXPECT_EQ(page.Layer().prop.ofsx, 37) << name;
            EXPECT_EQ(page.Layer().prop.ofsy, -21) << name;
            EXPECT_TRUE(LayerPixels(page.Layer()) == before) << name;
        }
}

// A fill whose histogram count still waits for the quiet timer, then a
// turn or scale stopped part-way: the layer is back as it was, and the
// histograms the layer information shows are those of its pixels, not of
// the layer before the fill.
TEST(DocRotate, AStoppedTurnOrScaleLeavesTheHistogramsOfThePixelsPutBack)
{
    const SteppedClock clock;
    for (const StopCase& c : kStopCases) {
        // A 1-bit layer counts no histogram.
        if (c.kind == TLayerKind::Bits1)
            continue;
        InkedLayerPage page(c.kind);
        CMangaLayer& layer = page.Layer();
        layer.UpdateHistogram();
        PaintCoverage(page.SelectionMask(), NRECT(90, 60, 170, 110), 255);
        ASSERT_FALSE(EditFillSelected(page.context, 0xff3060c0u).Empty()) << c.name;
        ASSERT_TRUE(layer.IsChanged()) << c.name << ": the count waits for the timer";
        const Histogram beforeFill = layer.valueHistogram;
        const std::vector<uint32_t> filled = LayerPixels(layer);

        test::WatchedProgress window;
        window.stopAt = 2;
        SetProgressWindow(&window);
        const bool done = c.run(page.context);
        SetProgressWindow(nullptr);
        ASSERT_FALSE(done) << c.name;
        CMangaLayer& after = page.Layer();
        ASSERT_TRUE(LayerPixels(after) == filled) << c.name;
        CMangaLayer counted;
        counted.CopyFrom(after, nullptr);
        ASSERT_NE(counted.valueHistogram, beforeFill) << c.name << ": the fill changed the counts";
        EXPECT_EQ(after.valueHistogram, counted.valueHistogram) << c.name;
        EXPECT_EQ(after.channelHistograms, counted.channelHistograms) << c.name;
    }
}

} // namespace
} // namespace kiln
