/*
 * Sends button presses to the handler and checks where each one is routed: to a live stroke, a
 * logged command, the snap guide, the stamp, the layer pick or a drag. Press takes page
 * coordinates, while MouseDown takes window coordinates. The returned change tells what has to be
 * refreshed, and commands.log records the commands the press ran with their arguments. A press can
 * leave its button held, and a further press then edits nothing, so tests that press again usually
 * call Reset first.
 */
#include "PressFixture.h"
#include "support/ChangeText.h"

namespace kiln {
namespace {

using DownTest = PressTest;

TEST_F(DownTest, PressOutsideTheViewIsRefusedAndTheLeftEdgeCounts)
{
    tool.kind = TMangaToolMode::kFill;
    tool.fillMode = 5; // bucket
    // The view spans x from 0 to its width less one, so a press at the width itself is already
    // outside.
    EXPECT_TRUE(handler.MouseDown(0, view.GetWidth(), 10).Empty());
    // The refused press is still noted as seen, but it holds no button, which is why the next
    // press can go through without a Reset.
    EXPECT_TRUE(handler.PressSeen());
    EXPECT_FALSE(handler.buttonHeld);
    EXPECT_TRUE(commands.log.empty());
    EXPECT_EQ(ChangeText(handler.MouseDown(0, 0, 10)), "pixels 0 whole objects 0");
    EXPECT_TRUE(handler.buttonHeld);
    EXPECT_EQ(commands.log.size(), 1u);
}

// The radius checked at the end is cut to a whole number: offsets of 40 and 50 give a distance of
// about 64.03, kept as 64.
TEST_F(DownTest, BrushPressStartsTheLiveStroke)
{
    Press(50, 60);
    EXPECT_TRUE(handler.StrokeStarted());
    EXPECT_FALSE(control.stroke.points.empty());
    EXPECT_EQ(handler.pressDoc.x, 50.0);
    EXPECT_EQ(handler.pressDoc.y, 60.0);
    // The circle guide measures from its centre to the press.
    EXPECT_EQ(handler.Guide().radius, int32_t(std::hypot(40.0, 50.0)));
}

TEST_F(DownTest, ACtrlClickGivesProgramBrushesTheirBasePoint)
{
    // A reference to the brush the stroke uses, so the two settings below take effect without
    // handing the brush over again.
    CBrushInfo& brush = *control.stroke.GetBrushInfo();
    brush.type = kBrushProgram;
    brush.useBase = true;
    Hold({ VK_CONTROL });
    Press(30, 45);
    EXPECT_EQ(handler.Guide().baseX, 30.0);
    EXPECT_EQ(handler.Guide().baseY, 45.0);
    // With Ctrl up and the first press ended, the second press is a plain one, and it must leave
    // the base point at (30, 45) instead of moving it to (70, 20).
    LetGo();
    handler.Reset(true);
    Press(70, 20);
    EXPECT_EQ(handler.Guide().baseX, 30.0) << "a plain press keeps the base point";
    EXPECT_EQ(handler.LiveBrush().baseX, 30.0) << "the stroke draws from it";
    EXPECT_EQ(handler.LiveBrush().baseY, 45.0);
}

TEST_F(DownTest, AHeldMiddleButtonEditsNothing)
{
    tool.kind = TMangaToolMode::kFill;
    tool.fillMode = 5;
    Press(10, 10, 2);
    EXPECT_TRUE(commands.log.empty()); // the middle button is no bucket click
    // The left button is refused only because the middle one is still down; the same press
    // succeeds after the Reset below.
    Press(20, 20, 0);
    EXPECT_TRUE(commands.log.empty());
    handler.Reset(false);
    Press(20, 20, 0);
    EXPECT_EQ(commands.log, (std::vector<std::string> { "bucket 20,20" }));
}

TEST_F(DownTest, LockedOrHiddenLayerRefusesTheLayerEdits)
{
    tool.kind = TMangaToolMode::kFill;
    tool.fillMode = 5;
    for (const bool hidden : { true, false }) {
        Layer().prop.visible = !hidden;
        Layer().prop.locked = !hidden;
        Press(20, 20);
        // Without this the button held from the first pass could swallow the second press, and the
        // empty log would say nothing about the locked layer.
        handler.Reset(false);
    }
    EXPECT_TRUE(commands.log.empty());
    // Quick-mask mode edits the selection, whatever the layer.
    system.quickMask = true;
    // The loop ends with the layer visible but locked, so this press reaches its command in spite
    // of the lock.
    Press(20, 20);
    EXPECT_EQ(commands.log.size(), 1u);
}

TEST_F(DownTest, ClickShapePointsSkipRepeatsAndTheRightButtonTakesOneBack)
{
    tool.kind = TMangaToolMode::kFill;
    tool.fillMode = 2; // polygon
    Press(10, 10);
    // Clears just the held flag by hand, leaving the points collected so far alone, so that the
    // repeated click is judged by its position.
    handler.buttonHeld = false;
    Press(10, 10);
    ASSERT_EQ(handler.clickPoints.size(), 1u);
    Press(30, 12);
    ASSERT_EQ(handler.clickPoints.size(), 2u);
    EXPECT_EQ(handler.clickPoints[1].x, 30.0);
    // The window points are kept in step with the document points; adding and taking back must
    // change both lists alike.
    EXPECT_EQ(handler.clickScreenPoints.size(), 2u);
    // The right button adds no point at (40, 40); it removes the last one, (30, 12), from both
    // lists.
    Press(40, 40, 1);
    EXPECT_EQ(handler.clickPoints.size(), 1u);
    EXPECT_EQ(handler.clickScreenPoints.size(), 1u);
}

TEST_F(DownTest, PressOnTheCurveRulerPanelStartsNoStroke)
{
    handler.Guide().snapMode = 6;
    // The panel is laid out in window pixels. The four icons, each 20 wide, cover x from 0 to 79,
    // in the order close, flip vertically, flip horizontally, rotate; the 20 pixels left over are
    // the grip.
    handler.Guide().stripRect = { 0, 0, 100, 20 };
    handler.Guide().iconRects
        = { NRECT { 0, 0, 20, 20 }, NRECT { 20, 0, 20, 20 }, NRECT { 40, 0, 20, 20 }, NRECT { 60, 0, 20, 20 } };
    handler.Guide().curvePoints = { { 100, 100 }, { 120, 110 }, { 140, 100 } };
    const std::vector<DPoint> before = handler.Guide().curvePoints;
    // The grip right of the flip buttons drags the panel.
    const DPoint grip = view.ScreenToDoc(90, 5);
    // Press wants page coordinates, so each window position on the panel is first converted with
    // ScreenToDoc.
    Press(grip.x, grip.y);
    EXPECT_TRUE(handler.Guide().panelDrag);
    EXPECT_FALSE(handler.StrokeStarted());
    // Panel presses leave no button held, so the presses that follow need no Reset between them.
    EXPECT_FALSE(handler.buttonHeld);
    // Flip horizontally mirrors the points about their middle.
    const DPoint flip = view.ScreenToDoc(45, 5);
    EXPECT_EQ(Press(flip.x, flip.y), RedrawChange());
    // The x values run from 100 to 140, so each becomes 240 less itself: 100 turns into 140 and
    // the middle 120 stays.
    EXPECT_EQ(handler.Guide().curvePoints[0].x, 140.0);
    EXPECT_EQ(handler.Guide().curvePoints[1].x, 120.0);
    // Flip vertically mirrors them about their middle height.
    const DPoint flipUp = view.ScreenToDoc(25, 5);
    EXPECT_EQ(Press(flipUp.x, flipUp.y), RedrawChange());
    // The mirror line is halfway between the lowest and highest y, 105, not the average of the
    // three points: 100 becomes 110 and 110 becomes 100.
    EXPECT_EQ(handler.Guide().curvePoints[0].y, 110.0);
    EXPECT_EQ(handler.Guide().curvePoints[1].y, 100.0);
    // Rotate keeps a copy of the points; close switches the ruler off.
    const DPoint rotate = view.ScreenToDoc(65, 5);
    Press(rotate.x, rotate.y);
    EXPECT_TRUE(handler.Guide().rotateDrag);
    // Only the count can be compared with the first points, since the two flips have changed their
    // coordinates by now.
    EXPECT_EQ(handler.Guide().basePoints.size(), before.size());
    const DPoint close = view.ScreenToDoc(5, 5);
    EXPECT_EQ(Press(close.x, close.y), ToolOptionsChange());
    EXPECT_EQ(handler.Guide().snapMode, 0);
    EXPECT_FALSE(handler.StrokeStarted());
}

TEST_F(DownTest, EllipseRulerOfThreeByThreeIsRefusedLeavingNoPoints)
{
    // Old points are put in beforehand so that the empty list after the refusal shows they were
    // not brought back.
    handler.Guide().curvePoints = { { 1, 1 }, { 2, 2 } };
    handler.pressDoc = { 10, 10 };
    handler.cursorDoc = { 13, 13 };
    // The drag shows the ellipse; the release refuses it.
    EXPECT_TRUE(handler.MakeEllipseGuide(false));
    // The outline is made of 32 steps plus a closing point that repeats the first, as the last two
    // checks confirm.
    EXPECT_EQ(handler.Guide().curvePoints.size(), 33u);
    EXPECT_FALSE(handler.MakeEllipseGuide(true));
    EXPECT_TRUE(handler.Guide().curvePoints.empty());

    // From the press at (10, 10) this gives the centre (20, 30) and half-axes of 10 and 20, so the
    // first point lies at (20, 30 + 20).
    handler.cursorDoc = { 30, 50 };
    ASSERT_TRUE(handler.MakeEllipseGuide(true));
    const auto& p = handler.Guide().curvePoints;
    EXPECT_DOUBLE_EQ(p.front().x, 20.0); // centre x, sin 0
    EXPECT_DOUBLE_EQ(p.front().y, 50.0); // centre y + dy
    EXPECT_DOUBLE_EQ(p.back().x, p.front().x);
    EXPECT_NEAR(p.back().y, p.front().y, 1e-9);
}

TEST_F(DownTest, GuideEditingTakesClicksAsGuidePoints)
{
    handler.Guide().placing = true;
    handler.Guide().snapMode = 4;
    handler.Guide().constructCount = 7; // out of range: starts again at 0
    Hold({ VK_CONTROL });
    // The two lines take two points each, so the fourth click ends the placing; the clicks have x
    // from 10 to 13, which is why the last point is checked for 13.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Press(10.0 + i, 20.0), ToolOptionsChange());
    EXPECT_FALSE(handler.Guide().placing);
    EXPECT_EQ(handler.Guide().constructMode, 1) << "the view builds the centre from the two lines";
    EXPECT_EQ(handler.Guide().constructPoints[3].x, 13.0);
    EXPECT_FALSE(handler.StrokeStarted());

    LetGo();
    handler.Guide().placing = true;
    handler.Guide().snapMode = 6;
    Press(5, 6);
    Press(7, 8);
    // A right press during placing takes back the point (7, 8) and adds none, leaving (5, 6).
    Press(9, 9, 1);
    ASSERT_EQ(handler.Guide().curvePoints.size(), 1u);
    EXPECT_EQ(handler.Guide().curvePoints[0].x, 5.0);
}

TEST_F(DownTest, AltClickPicksTheStampSourceOrTheColour)
{
    Layer().pixels32.SetPixel(30, 40, 0xffff0000u);
    tool.brushMode = 2; // stamp
    EXPECT_FALSE(handler.Tools().stamp.sourceSet);
    handler.keyMode = CMangaEvent::kKeyStampSource;
    EXPECT_TRUE(Press(30, 40).toolOptions) << "the stamp shows its source";
    EXPECT_TRUE(handler.Tools().stamp.sourceSet);
    EXPECT_EQ(handler.Tools().stamp.sourceX, 30);
    EXPECT_TRUE(handler.Tools().stamp.awaitTarget);
    // The pixel under the press is this very colour, so the check shows that picking a stamp
    // source does not also pick the colour.
    EXPECT_NE(control.GetForeColor(), 0xffff0000u);
    // The next plain press sets the clone offset.
    handler.Reset(false);
    handler.keyMode = CMangaEvent::kKeyNone;
    Press(50, 45);
    EXPECT_FALSE(handler.Tools().stamp.awaitTarget);
    EXPECT_TRUE(handler.Tools().stamp.sourceSet);
    // The offset is the source less the press: 30 - 50 = -20 across and 40 - 45 = -5 down.
    EXPECT_EQ(control.stroke.GetBrushInfo()->cloneOffsetX, -20);
    EXPECT_EQ(control.stroke.GetBrushInfo()->cloneOffsetY, -5);

    handler.Reset(false);
    tool.brushMode = 0;
    handler.keyMode = CMangaEvent::kKeyColorPick;
    EXPECT_TRUE(Press(30, 40).colour);
    EXPECT_EQ(control.GetForeColor(), 0xffff0000u);
}

TEST_F(DownTest, CommandPressesPassThePointAndCombineMode)
{
    struct Case {
        uint8_t kind, mode;
        std::initializer_list<uint16_t> keys;
        const char* logged;
        const char* change;
    };
    const Case cases[] = {
        { TMangaToolMode::kFill, 5, {}, "bucket 12,34", "pixels 0 whole objects 0" },
        { TMangaToolMode::kSelect, 4, {}, "wand 12,34 0", "selection relayout" },
        { TMangaToolMode::kSelect, 4, { VK_SHIFT }, "wand 12,34 1", "selection relayout" },
        { TMangaToolMode::kSelect, 4, { VK_CONTROL }, "wand 12,34 2", "selection relayout" },
        { TMangaToolMode::kSelect, 5, {}, "range 12,34", "selection relayout colourRange" },
    };
    for (const Case& c : cases) {
        commands.log.clear();
        handler.Reset(true);
        tool.kind = c.kind;
        // Both modes get the same number because kind decides which of them is read.
        tool.fillMode = tool.selectMode = c.mode;
        Hold(c.keys);
        EXPECT_EQ(ChangeText(Press(12.5, 34.5)), c.change) << c.logged;
        // The press at (12.5, 34.5) is logged as 12,34, so the fractions are dropped. The wand's
        // last number is 0 without keys, 1 with Shift and 2 with Ctrl.
        EXPECT_EQ(commands.log, (std::vector<std::string> { c.logged }));
    }
}

// The bucket and the wand widen their region by the tool state's own
// setting each.
TEST_F(DownTest, BucketAndWandPressesWidenByTheirOwnSetting)
{
    control.bucketExtend = 3;
    control.wandExtend = 5;
    for (const auto& [kind, mode, widening] :
        { std::tuple { TMangaToolMode::kFill, 5, 3 }, std::tuple { TMangaToolMode::kSelect, 4, 5 } }) {
        handler.Reset(true);
        tool.kind = kind;
        tool.fillMode = tool.selectMode = uint8_t(mode);
        // No real setting is -1, so a press that never reaches its command cannot pass on a value
        // left from before.
        commands.widening = -1;
        Press(12.5, 34.5);
        EXPECT_EQ(commands.widening, widening) << int(kind);
    }
}

TEST_F(DownTest, ShiftClickDrawsTheStraightLineFromTheLastStrokeEnd)
{
    handler.lastStrokeEnd = { 5, 6 };
    // Shift held drops the stroke's sample, so the line starts where the
    // last stroke ended.
    SetKeyDown(VK_SHIFT, true);
    handler.keyMode = CMangaEvent::kKeyStraightLine;
    Press(40, 50);
    EXPECT_EQ(commands.log, (std::vector<std::string> { "straight 5,6 40,50" }));
    // The end moves on to the press, so a further Shift-click would continue the line from (40,
    // 50).
    EXPECT_EQ(handler.lastStrokeEnd.x, 40.0);
}

TEST_F(DownTest, LayerPickMakesTheTopmostLayerUnderThePointerActive)
{
    int32_t index = -1;
    doc.AddLayer32(&index);
    doc.SetActiveLayer(index);
    // Only the lower layer has a pixel here; the pick has to look through the empty active layer
    // above it.
    doc.GetLayer(0)->pixels32.SetPixel(70, 80, 0xff000000u);
    handler.keyMode = CMangaEvent::kKeyLayerPick;
    tool.kind = TMangaToolMode::kView; // no stroke
    EXPECT_EQ(Press(70, 80).activeLayer, 0);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
}

TEST_F(DownTest, SelectionPressInsideTheSelectionDragsTheOutline)
{
    doc.GetActiveSelection()->mask.SetPixel(20, 20, 255);
    doc.GetActiveSelection()->mask.SetPixel(100, 100, 0);
    tool.kind = TMangaToolMode::kSelect;
    Press(20, 20);
    EXPECT_TRUE(handler.Tools().selection.moveDrag);
    // The text shows a move of 0, 0 because the drag has begun but the pointer has not moved yet.
    EXPECT_EQ(handler.PositionText(), GetMessageText(121) + " ( 0, 0 )");
    handler.Reset(false);
    Press(100, 100);
    EXPECT_FALSE(handler.Tools().selection.moveDrag);
}

TEST_F(DownTest, PressOnAnObjectBodyStartsItsDragUnlessSpaceIsDown)
{
    tool.kind = TMangaToolMode::kObject;
    // Set by hand in place of a pointer move that finds the object. The two refusals are tried
    // before the press that succeeds, while no drag has set movingObject.
    handler.anchor.overObject = true;
    SetKeyDown(VK_SPACE, true);
    Press(20, 20);
    EXPECT_FALSE(handler.anchor.movingObject);
    SetKeyDown(VK_SPACE, false);
    Layer().prop.locked = true;
    Press(20, 20);
    EXPECT_FALSE(handler.anchor.movingObject);
    Layer().prop.locked = false;
    Press(20, 20);
    EXPECT_TRUE(handler.anchor.movingObject);
}

TEST_F(DownTest, QuickMaskWithoutALayerPressesSafely)
{
    while (doc.GetLayerCount() > 0)
        doc.DeleteLayer(0);
    system.quickMask = true;
    for (const uint8_t kind : { TMangaToolMode::kMoveLayer, TMangaToolMode::kFill, TMangaToolMode::kBrush }) {
        tool.Clear();
        tool.kind = kind;
        tool.fillMode = 2;
        Press(20, 20);
        // Ends each press so that the next tool's press is not stopped by a button still held.
        handler.Reset(false);
    }
    // With no layer there is nothing to move, so no layer drag may have begun; for the other tools
    // it is enough that the press returns.
    EXPECT_FALSE(handler.Tools().layerMove.movingLayer);
}

} // namespace
} // namespace kiln
