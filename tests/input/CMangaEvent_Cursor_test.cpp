/*
 * Pins the cursor id that GetCursorId returns for a given state of tool, keys, layer, selection,
 * snap guide and pen. The tests write that state straight into tool, handler, system, control and
 * doc, place the pointer with PointAt and then ask for the id; no button press is sent. The state
 * stays from one question to the next, so table rows set afresh what they vary, and the
 * step-by-step tests often undo one condition before trying another. Id 27 marks a stroke refused
 * at this place, 21 the other refusals.
 */
#include "PressFixture.h"

#include "platform/CTablet.h"

namespace kiln {
namespace {

using CursorTest = PressTest;

// One row: a tool, what the pointer and the keys do, and the id shown.
struct CursorCase {
    const char* name;
    uint8_t kind;
    // Has a meaning only together with kind: 5 is the ruler under kView but the bucket under
    // kFill.
    uint8_t mode;
    // Keys held down together while the id is read; an empty list means none.
    std::initializer_list<uint16_t> keys;
    uint8_t id;
};

TEST_F(CursorTest, IdByToolAndKeys)
{
    PointAt(20, 20);
    const CursorCase cases[] = {
        { "brush", TMangaToolMode::kBrush, 0, {}, 1 },
        { "eraser", TMangaToolMode::kBrush, 3, {}, 10 },
        { "stamp", TMangaToolMode::kBrush, 2, {}, 22 },
        { "stamp with Alt", TMangaToolMode::kBrush, 2, { VK_MENU }, 23 },
        { "eraser with Z", TMangaToolMode::kBrush, 3, { 'Z' }, 32 },
        { "hand", TMangaToolMode::kView, 0, {}, 3 },
        { "rotate view", TMangaToolMode::kView, 1, {}, 59 },
        { "eyedropper", TMangaToolMode::kView, 2, {}, 19 },
        { "zoom in", TMangaToolMode::kView, 3, {}, 6 },
        { "ruler", TMangaToolMode::kView, 5, {}, 20 },
        { "bucket", TMangaToolMode::kFill, 5, {}, 18 },
        { "rectangle fill", TMangaToolMode::kFill, 0, {}, 8 },
        { "fill with Alt picks", TMangaToolMode::kFill, 0, { VK_MENU }, 19 },
        { "gradation", TMangaToolMode::kGradation, 0, {}, 30 },
        { "text tool on a raster layer", TMangaToolMode::kGradation, 2, {}, 21 },
        { "path tool on a raster layer", TMangaToolMode::kObject, 0, {}, 21 },
        { "rectangle selection", TMangaToolMode::kSelect, 0, {}, 12 },
        { "with Shift adds", TMangaToolMode::kSelect, 0, { VK_SHIFT }, 13 },
        { "with Ctrl subtracts", TMangaToolMode::kSelect, 0, { VK_CONTROL }, 14 },
        { "lasso subtract", TMangaToolMode::kSelect, 3, { VK_CONTROL }, 39 },
        { "wand", TMangaToolMode::kSelect, 4, {}, 15 },
        { "move", TMangaToolMode::kMoveLayer, 0, {}, 2 },
        { "rotate a raster layer", TMangaToolMode::kMoveLayer, 1, {}, 21 },
        { "Ctrl+Alt crosses", TMangaToolMode::kView, 0, { VK_CONTROL, VK_MENU }, 8 },
        { "A picks a layer", TMangaToolMode::kFill, 0, { 'A' }, 35 },
        { "Space moves the view", TMangaToolMode::kSelect, 0, { VK_SPACE }, 3 },
        { "Shift+Space turns it", TMangaToolMode::kFill, 0, { VK_SHIFT, VK_SPACE }, 59 },
        { "Ctrl+Space zooms in", TMangaToolMode::kBrush, 3, { VK_CONTROL, VK_SPACE }, 6 },
        { "Ctrl+Alt+Space zooms out", TMangaToolMode::kBrush, 3, { VK_CONTROL, VK_MENU, VK_SPACE }, 7 },
    };
    for (const CursorCase& c : cases) {
        // Keys and tool outlive a row, so both are cleared before the next one is set up;
        // otherwise the Alt of one stamp row could leak into the eraser row after it.
        LetGo();
        Hold(c.keys);
        tool.Clear();
        tool.kind = c.kind;
        tool.SetSubMode(c.mode);
        // The row's name is the only clue to which row failed, and as EXPECT does not stop the
        // loop, the rows after it still run.
        EXPECT_EQ(handler.GetCursorId(), c.id) << c.name;
    }
}

// The quick mask paints with the brush or the eraser cursor by its mode,
// whatever brush tool is chosen; the selection shapes have a plain, an add
// (Shift) and a subtract (Ctrl) cursor each.
TEST_F(CursorTest, QuickMaskAndSelectionShapes)
{
    struct Case {
        const char* name;
        uint8_t kind;
        uint8_t mode;
        std::initializer_list<uint16_t> keys;
        int quickMask; // -1: off, else its mode
        uint8_t id;
    };
    PointAt(20, 20);
    const Case cases[] = {
        { "quick mask 0 over the eraser", TMangaToolMode::kBrush, 3, {}, 0, 1 },
        { "quick mask 1 over the brush", TMangaToolMode::kBrush, 0, {}, 1, 10 },
        { "ellipse", TMangaToolMode::kSelect, 1, {}, -1, 43 },
        { "ellipse with Shift", TMangaToolMode::kSelect, 1, { VK_SHIFT }, -1, 44 },
        { "ellipse with Ctrl", TMangaToolMode::kSelect, 1, { VK_CONTROL }, -1, 45 },
        { "polygon", TMangaToolMode::kSelect, 2, {}, -1, 40 },
        { "polygon with Shift", TMangaToolMode::kSelect, 2, { VK_SHIFT }, -1, 41 },
        { "polygon with Ctrl", TMangaToolMode::kSelect, 2, { VK_CONTROL }, -1, 42 },
        { "lasso", TMangaToolMode::kSelect, 3, {}, -1, 37 },
        { "range", TMangaToolMode::kSelect, 5, {}, -1, 24 },
        { "range with Shift", TMangaToolMode::kSelect, 5, { VK_SHIFT }, -1, 25 },
        { "range with Ctrl", TMangaToolMode::kSelect, 5, { VK_CONTROL }, -1, 26 },
        { "wand with Ctrl", TMangaToolMode::kSelect, 4, { VK_CONTROL }, -1, 17 },
    };
    for (const Case& c : cases) {
        LetGo();
        Hold(c.keys);
        tool.Clear();
        tool.kind = c.kind;
        tool.SetSubMode(c.mode);
        system.quickMask = c.quickMask >= 0;
        // Rows without quick mask store -1 here as well; that is harmless to them because the flag
        // above is then false.
        system.quickMaskMode = c.quickMask;
        EXPECT_EQ(handler.GetCursorId(), c.id) << c.name;
    }
    system.quickMask = false;
    // The last row leaves -1 behind, so the mode has to be put back along with the flag.
    system.quickMaskMode = 0;
}

// With the curve ruler on, every stroke cursor (the brush tools' and any
// tool's in quick mask) shows the stroke refused away from the curve; near
// it the brush shows the guided cursor and other tools their own.
TEST_F(CursorTest, StrokeCursorsAreRefusedAwayFromTheCurveRuler)
{
    struct Case {
        const char* name;
        uint8_t kind;
        int quickMask; // -1: off, else its mode
        bool nearCurve;
        uint8_t id;
    };
    const Case cases[] = {
        { "brush away", TMangaToolMode::kBrush, -1, false, 27 },
        { "brush near", TMangaToolMode::kBrush, -1, true, 29 },
        { "selection in quick mask away", TMangaToolMode::kSelect, 0, false, 27 },
        { "selection in quick mask near", TMangaToolMode::kSelect, 1, true, 12 },
        { "selection away", TMangaToolMode::kSelect, -1, false, 12 },
    };
    PointAt(20, 30);
    // Set once for the whole table: tool.Clear does not touch the guide, so the curve ruler stays
    // on in each row.
    handler.Guide().snapMode = kSnapCurve;
    for (const Case& c : cases) {
        tool.Clear();
        tool.kind = c.kind;
        system.quickMask = c.quickMask >= 0;
        system.quickMaskMode = c.quickMask;
        // The curve is a single point. From the pointer at (20, 30), the near one at (24, 27) is 4
        // across and 3 up, so 5 away; the far one at (140, 30) is 120 away.
        handler.Guide().drawnCurve = { c.nearCurve ? CVector2<double> { 24, 27 } : CVector2<double> { 140, 30 } };
        EXPECT_EQ(handler.GetCursorId(), c.id) << c.name;
    }
    system.quickMask = false;
    system.quickMaskMode = 0;
}

TEST_F(CursorTest, BrushCursorFollowsBrushLayerAndPen)
{
    CBrushInfo pen;
    pen.SetPen();
    control.stroke.SetBrushInfo(&pen);
    PointAt(20, 20);
    EXPECT_EQ(handler.GetCursorId(), 1);
    // The pen's eraser end.
    CTablet tablet;
    tablet.open = true;
    // A negative altitude is what tells the eraser end from the tip, and it gives the eraser
    // tool's own id, 10, while the brush tool stays chosen.
    tablet.altitude = -1.0;
    handler.tablet = &tablet;
    EXPECT_EQ(handler.GetCursorId(), 10);
    // The tablet goes before the mouse button is tried, as both lead to id 10 and the next check
    // would otherwise prove nothing.
    handler.tablet = nullptr;
    // The right button held erases.
    handler.buttonHeld = true;
    handler.button = 1;
    EXPECT_EQ(handler.GetCursorId(), 10);
    // Only the held flag is cleared; button keeps the value 1, so the checks below also show that
    // a button no longer held does not erase.
    handler.buttonHeld = false;
    // A snap guide; the straight line of Shift.
    handler.Guide().snapMode = 1;
    EXPECT_EQ(handler.GetCursorId(), 29);
    handler.Guide().snapMode = 0;
    handler.keyMode = CMangaEvent::kKeyStraightLine;
    EXPECT_EQ(handler.GetCursorId(), 32);
    handler.keyMode = CMangaEvent::kKeyNone;
    // Outside the selection, or on a clear pixel of an alpha-protected layer.
    doc.GetActiveSelection()->mask.SetPixel(100, 100, 255);
    // The single selected pixel at (100, 100) makes the selection non-empty, which puts the
    // pointer at (20, 20) outside it.
    EXPECT_EQ(handler.GetCursorId(), 27);
    doc.GetActiveSelection()->mask.SetPixel(100, 100, 0);
    // The selection is emptied again, tiles included, so that the next 27 comes from the alpha
    // protection and not from the mask.
    doc.GetActiveSelection()->mask.FreeEmptyTiles();
    Layer().prop.protectAlpha = true;
    EXPECT_EQ(handler.GetCursorId(), 27);
    // One opaque pixel under the pointer is enough to turn the refusal back into the plain brush
    // cursor.
    Layer().pixels32.SetPixel(20, 20, 0xff000000u);
    EXPECT_EQ(handler.GetCursorId(), 1);
    // Blur and watercolour cannot paint a 1-bit layer; a pen can.
    int32_t index = -1;
    doc.AddLayer1(&index);
    // The new 1-bit layer is made active, so the protected layer used above no longer decides the
    // cursor.
    doc.SetActiveLayer(index);
    EXPECT_EQ(handler.GetCursorId(), 1);
    CBrushInfo blur;
    blur.SetBlur();
    control.stroke.SetBrushInfo(&blur);
    EXPECT_EQ(handler.GetCursorId(), 21);
}

// On a layer moved by unequal amounts, the alpha-protected brush reads the
// layer pixel under the pointer: page (41, 5) is layer pixel (4, 17).
TEST_F(CursorTest, AlphaProtectionReadsTheMovedLayerUnderThePointer)
{
    CBrushInfo pen;
    pen.SetPen();
    control.stroke.SetBrushInfo(&pen);
    // A layer pixel is the page point less the offset: 41 - 37 = 4 and 5 - (-12) = 17. The offsets
    // differ in size and sign so that mixing up the axes or the sign shows.
    Layer().prop.ofsx = 37;
    Layer().prop.ofsy = -12;
    Layer().prop.protectAlpha = true;
    Layer().pixels32.SetPixel(4, 17, 0xff000000u);
    PointAt(41, 5);
    EXPECT_EQ(handler.GetCursorId(), 1);
    // The first page point with x and y swapped. It falls on layer pixel (-32, 53), so 27 is
    // right; code that swapped the axes would find the painted pixel and answer 1.
    PointAt(5, 41);
    EXPECT_EQ(handler.GetCursorId(), 27);
    // The painted pixel's own layer coordinates used as a page point. They map to (-33, 29), so
    // code that ignored the offset would wrongly answer 1.
    PointAt(4, 17);
    EXPECT_EQ(handler.GetCursorId(), 27);
}

// A hidden layer refuses what a locked one does, and shows it alike.
TEST_F(CursorTest, LockedOrHiddenLayerRefusesEditingToolsOnly)
{
    PointAt(20, 20);
    const CursorCase cases[] = {
        { "eraser", TMangaToolMode::kBrush, 3, {}, 21 },
        { "rectangle fill", TMangaToolMode::kFill, 0, {}, 21 },
        { "move", TMangaToolMode::kMoveLayer, 0, {}, 21 },
        { "hand", TMangaToolMode::kView, 0, {}, 3 },
        { "zoom out", TMangaToolMode::kView, 4, {}, 7 },
        { "selection", TMangaToolMode::kSelect, 0, {}, 12 },
    };
    for (const bool hidden : { false, true }) {
        // The two flags are set against each other so that one reason acts at a time: the first
        // pass is locked but visible, the second hidden but unlocked.
        Layer().prop.locked = !hidden;
        Layer().prop.visible = !hidden;
        for (const CursorCase& c : cases) {
            tool.Clear();
            tool.kind = c.kind;
            tool.SetSubMode(c.mode);
            EXPECT_EQ(handler.GetCursorId(), c.id) << c.name << (hidden ? " hidden" : " locked");
        }
    }
}

TEST_F(CursorTest, NoLayerShowsTheArrowAndBusyTheHourglass)
{
    tool.kind = TMangaToolMode::kView;
    EXPECT_EQ(handler.GetCursorId(), 3);
    system.busy = true;
    EXPECT_EQ(handler.GetCursorId(), 36);
    tool.kind = TMangaToolMode::kSelect;
    EXPECT_EQ(handler.GetCursorId(), 36);
    system.busy = false;
    // Layers move down as the first is deleted, so index 0 is right until none is left.
    while (doc.GetLayerCount() > 0)
        doc.DeleteLayer(0);
    EXPECT_EQ(handler.GetCursorId(), 0);
}

TEST_F(CursorTest, BucketRefusesBlackUnlessCtrlIsDown)
{
    tool.kind = TMangaToolMode::kFill;
    tool.fillMode = 5;
    Layer().pixels32.SetPixel(20, 20, 0xff000000u);
    PointAt(20, 20);
    EXPECT_EQ(handler.GetCursorId(), 21);
    SetKeyDown(VK_CONTROL, true);
    EXPECT_EQ(handler.GetCursorId(), 18);
    // Ctrl has to be up again before the last check, or the 18 there could come from the key
    // instead of from the pointer being off the canvas.
    SetKeyDown(VK_CONTROL, false);
    // Off the canvas nothing is probed.
    PointAt(20, -40);
    EXPECT_EQ(handler.GetCursorId(), 18);
}

TEST_F(CursorTest, SelectionAndMoveInsideTheSelection)
{
    doc.GetActiveSelection()->mask.SetPixel(20, 20, 255);
    PointAt(20, 20);
    tool.kind = TMangaToolMode::kSelect;
    EXPECT_EQ(handler.GetCursorId(), 28);
    // Shift asks for adding to the selection, which wins over dragging it even though the pointer
    // is inside.
    Hold({ VK_SHIFT });
    EXPECT_EQ(handler.GetCursorId(), 13);
    LetGo();
    tool.kind = TMangaToolMode::kMoveLayer;
    EXPECT_EQ(handler.GetCursorId(), 33);
    SetKeyDown(VK_CONTROL, true);
    EXPECT_EQ(handler.GetCursorId(), 34);
    // Only (20, 20) is selected, so this point is outside. Ctrl is still down from the check
    // before, which shows that it changes the move cursor only inside the selection.
    PointAt(60, 60);
    EXPECT_EQ(handler.GetCursorId(), 2);
    Layer().group = 3;
    EXPECT_EQ(handler.GetCursorId(), 64);
}

TEST_F(CursorTest, TextToolOnAVectorLayer)
{
    // Without this layer the later checks would run on the raster layer, where the text tool is
    // refused, so the test stops here on null.
    ASSERT_NE(doc.InsertLayer(1, TLayerKind::Vector), nullptr);
    doc.SetActiveLayer(1);
    tool.kind = TMangaToolMode::kGradation;
    tool.gradMode = 2;
    PointAt(20, 20);
    EXPECT_TRUE(handler.CanPlaceText(20, 20));
    EXPECT_EQ(handler.GetCursorId(), 57);
    Hold({ VK_SHIFT });
    EXPECT_FALSE(handler.CanPlaceText(20, 20));
    EXPECT_EQ(handler.GetCursorId(), 2);
    // Shift is still held, so the turned view refuses even the move cursor that Shift gave a
    // moment ago.
    view.Info().SetRotation(0.5);
    EXPECT_EQ(handler.GetCursorId(), 21);
}

} // namespace
} // namespace kiln
