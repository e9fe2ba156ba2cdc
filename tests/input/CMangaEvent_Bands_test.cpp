/*
 * Tests what band a drag or pointer move leaves on the window, which position read-out goes with
 * it and when the brush circle shows. The fixture attaches a recording window to the handler; a
 * test then writes the press, cursor, tool and button state straight into the fixture's objects.
 * Some tests call one Draw method directly, others go through MouseMove and so also cover the
 * choice of band. Results are read from the window's text log, its blit count, the handler's
 * position text and the width of the brush circle. View changes must come before points are
 * converted, as ScreenToDoc works from the current view.
 */
#include "PressFixture.h"

#include "brush/CBrushInfo.h"
#include "image/CImage32.h"
#include "input/RubberBandGeometry.h"
#include "util/SafeTrunc.h"
#include "view/CViewWindow.h"

namespace kiln {
namespace {

class BandTest : public PressTest {
protected:
    BandWindow window;
    void SetUp() override
    {
        // The base set-up runs first, then the window is attached and drawn once. Zeroing the blit
        // count last keeps that first redraw out of the totals the tests compare.
        PressTest::SetUp();
        handler.window = &window;
        view.Redraw(&window, true, false, false);
        window.blits = 0;
    }
    // A drag between two window points (the document snaps nowhere).
    void DragWindow(double x0, double y0, double x1, double y1)
    {
        // Raw and snapped points are set equal, in document and in window coordinates, so a band
        // method finds the same drag whichever pair it reads. This only fills in state: nothing is
        // drawn until a test calls a Draw method.
        handler.pressSnapDoc = handler.pressDoc = view.ScreenToDoc(x0, y0);
        handler.cursorSnapDoc = handler.cursorDoc = view.ScreenToDoc(x1, y1);
        handler.pressSnapScreen = { x0, y0 };
        handler.cursorSnapScreen = { x1, y1 };
    }
    using Log = std::vector<std::string>;
};

TEST_F(BandTest, BoxBandKeepsAspectAndSpreadsFromTheCentre)
{
    tool.kind = TMangaToolMode::kSelect;
    DragWindow(10, 10, 40, 20);
    handler.DrawBoxBand(true);
    control.selectAspect = true;
    handler.DrawBoxBand(true);
    control.selectCenter = true;
    handler.DrawBoxBand(true);
    // The log gives a rect as corner, then width and height. The drag is 30 by 10; keeping the
    // aspect raises the shorter side to 30. Spreading from the centre takes the press point (10,
    // 10) as the middle and goes 30 each way, so the corner is 10 - 30 = -20 and the side 60.
    EXPECT_EQ(window.log, (Log { "rect 10,10 30,10", "rect 10,10 30,30", "rect -20,-20 60,60" }));
    EXPECT_EQ(window.blits, 3);
    // The ellipse takes the same box.
    window.log.clear();
    tool.selectMode = 1;
    handler.DrawEllipseBand();
    // An ellipse is logged by two opposite corners, not by a size: -20 + 60 = 40 gives the same
    // box as the last rect.
    EXPECT_EQ(window.log, (Log { "ellipse -20,-20 40,40" }));
}

TEST_F(BandTest, RoundCornersDrawTheRoundedOutline)
{
    tool.kind = TMangaToolMode::kFill;
    control.fillRound = true;
    control.fillRoundRate = 0.3;
    DragWindow(10, 10, 60, 40);
    handler.DrawBoxBand(true);
    // ASSERT rather than EXPECT, because the next line indexes the log and must not run when it is
    // empty.
    ASSERT_EQ(window.log.size(), 1u);
    // Only the shape's kind is checked, so the number and place of the corner points may change
    // without breaking this test.
    EXPECT_TRUE(window.log[0].starts_with("polyline ")) << window.log[0];
}

TEST_F(BandTest, NoBoxOnAVectorLayerInATurnedViewAndNoneDuringAnOutlineDrag)
{
    tool.kind = TMangaToolMode::kFill;
    ASSERT_NE(doc.InsertLayer(1, TLayerKind::Vector), nullptr);
    doc.SetActiveLayer(1);
    // The view is turned before DragWindow, which converts the window points with the view as it
    // stands.
    view.Info().SetRotation(0.4);
    DragWindow(10, 10, 40, 20);
    handler.DrawBoxBand(true);
    handler.DrawEllipseBand();
    EXPECT_TRUE(window.log.empty());
    // With no blit at all, both methods must return before they touch the window, unlike the
    // outline drag below, which still blits.
    EXPECT_EQ(window.blits, 0);

    // The outline drag wipes the old band and draws none.
    view.Info().SetRotation(0.0);
    doc.SetActiveLayer(0);
    tool.kind = TMangaToolMode::kSelect;
    handler.Tools().selection.moveDrag = true;
    handler.DrawBoxBand(true);
    handler.DrawEllipseBand();
    handler.clickPoints = { { 1, 1 } };
    handler.DrawClickShapeBand();
    EXPECT_TRUE(window.log.empty());
    // Three calls, three blits and an empty log: the box, ellipse and click-shape methods each
    // refresh the window but skip the drawing. The click point is set so that the last one has
    // something it could have drawn.
    EXPECT_EQ(window.blits, 3);
}

TEST_F(BandTest, ClickShapeBandJoinsThePointsAndThePointer)
{
    const DPoint a = view.ScreenToDoc(10, 10), b = view.ScreenToDoc(50, 10), c = view.ScreenToDoc(50, 40);
    handler.clickPoints = { a, b, c };
    handler.cursorSnapScreen = { 20, 60 };
    handler.DrawClickShapeBand();
    // Click points are kept in document coordinates and come back as window points, while the
    // closing segment ends at the snapped cursor, which is already in window coordinates. Three
    // points give two joins plus the line to the pointer at (20, 60).
    EXPECT_EQ(window.log, (Log { "line 10,10 50,10", "line 50,10 50,40", "line 50,40 20,60" }));
    window.log.clear();
    handler.clickPoints.clear();
    handler.DrawClickShapeBand();
    EXPECT_TRUE(window.log.empty());
}

TEST_F(BandTest, LineBandsFromThePressAndFromTheLastStroke)
{
    DragWindow(5, 6, 70, 80);
    handler.DrawLineBand();
    handler.lastStrokeEnd = view.ScreenToDoc(30, 30);
    handler.DrawStraightLineBand();
    handler.Guide().placing = true;
    handler.DrawStraightLineBand();
    // The first line starts at the press (5, 6), the second at the last stroke's end (30, 30), and
    // both end at the cursor. The third call, made while a guide is being placed, adds no line but
    // still counts towards the three blits.
    EXPECT_EQ(window.log, (Log { "line 5,6 70,80", "line 30,30 70,80" }));
    EXPECT_EQ(window.blits, 3);
}

TEST_F(BandTest, ShadowedLineBesideByDirection)
{
    CImage32 image(8, 8);
    image.Fill(0);
    DrawShadowedLine(image, 1, 2, 6, 3, 0xffff0000u, 0xffffffffu, 255);
    EXPECT_EQ(image.GetPixel(1, 2), 0xffff0000u);
    EXPECT_EQ(image.GetPixel(1, 3), 0xffffffffu); // below a flat line
    // Clearing the image keeps pixels of the first line from satisfying the checks on the second.
    // That first line runs 5 across and 1 down, so it is flat; the next runs 2 across and 2 down,
    // the tie that goes to the steep side.
    image.Fill(0);
    DrawShadowedLine(image, 2, 1, 4, 3, 0xffff0000u, 0xffffffffu, 255); // 45 degrees counts as steep
    EXPECT_EQ(image.GetPixel(2, 1), 0xffff0000u);
    EXPECT_EQ(image.GetPixel(3, 1), 0xffffffffu); // right of it
}

// Which band and read-out one move shows, by tool and drag state: the
// press at window (10, 10), the move to (40, 30).
TEST_F(BandTest, MoveShowsTheBandAndReadOutOfItsToolAndDrag)
{
    struct Case {
        const char* name;
        uint8_t kind, mode;
        bool held;
        // pressButton is stored in the handler as the button that went down; moveButton is the one
        // passed to MouseMove.
        uint8_t pressButton, moveButton, keyMode;
        bool clickPoint, objectDrag;
        const char* band; // first word of the first band, "" for none
        int32_t text; // message the position read-out starts with
    };
    constexpr uint8_t N = CMangaEvent::kKeyNone, S = CMangaEvent::kKeyStraightLine;
    // Neighbouring rows mostly differ in one condition, so a failure points to the rule that
    // broke. A right-button drag shows a box for the fill tool but not for the select tool, and a
    // lasso needs a held button where a polygon needs just a point. Text 70 goes with the rect and
    // ellipse rows, 122 with gradation and ruler; a line band can still go with 68.
    const Case cases[] = {
        { "fill rect", TMangaToolMode::kFill, 0, true, 0, 0, N, false, false, "rect", 70 },
        { "fill rect, right button", TMangaToolMode::kFill, 0, true, 1, 1, N, false, false, "rect", 70 },
        { "fill rect, no press", TMangaToolMode::kFill, 0, false, 0, 0, N, false, false, "", 68 },
        { "select rect, right button", TMangaToolMode::kSelect, 0, true, 1, 1, N, false, false, "", 68 },
        { "select rect, middle button", TMangaToolMode::kSelect, 0, true, 2, 2, N, false, false, "", 68 },
        { "select ellipse", TMangaToolMode::kSelect, 1, true, 0, 0, N, false, false, "ellipse", 70 },
        { "fill ellipse, no press", TMangaToolMode::kFill, 1, false, 0, 0, N, false, false, "", 68 },
        { "object box", TMangaToolMode::kObject, 0, true, 0, 0, N, false, false, "rect", 70 },
        { "object handle drag", TMangaToolMode::kObject, 0, true, 0, 0, N, false, true, "", 68 },
        { "brush with Shift", TMangaToolMode::kBrush, 0, false, 0, 0, S, false, false, "line", 68 },
        { "brush alone", TMangaToolMode::kBrush, 0, false, 0, 0, N, false, false, "", 68 },
        { "polygon with a point", TMangaToolMode::kFill, 2, false, 0, 0, N, true, false, "line", 68 },
        { "polygon without points", TMangaToolMode::kFill, 2, false, 0, 0, N, false, false, "", 68 },
        { "polygon, middle button", TMangaToolMode::kSelect, 2, false, 2, 2, N, true, false, "", 68 },
        { "lasso", TMangaToolMode::kSelect, 3, true, 0, 0, N, true, false, "line", 68 },
        { "lasso, no press", TMangaToolMode::kSelect, 3, false, 0, 0, N, true, false, "", 68 },
        { "gradation", TMangaToolMode::kGradation, 0, true, 0, 0, N, false, false, "line", 122 },
        { "ruler", TMangaToolMode::kView, 5, true, 0, 0, N, false, false, "line", 122 },
        { "ruler, no press", TMangaToolMode::kView, 5, false, 0, 0, N, false, false, "", 68 },
        { "colour picker", TMangaToolMode::kView, 2, false, 0, 0, N, false, false, "", 126 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer rests at the press's point.
        handler.Reset(false);
        // This move is made before the row's tool is set, and whatever it logs is dropped by the
        // clear further down.
        handler.MouseMove(0, 10, 10);
        tool.Clear();
        tool.kind = c.kind;
        tool.SetSubMode(c.mode);
        handler.buttonHeld = c.held;
        handler.button = c.pressButton;
        handler.keyMode = c.keyMode;
        handler.anchor.movingObject = c.objectDrag;
        handler.clickPoints.clear();
        if (c.clickPoint)
            handler.clickPoints.push_back(view.ScreenToDoc(10, 10));
        handler.pressDoc = handler.pressSnapDoc = view.ScreenToDoc(10, 10);
        handler.pressSnapScreen = { 10, 10 };
        window.log.clear();
        handler.MouseMove(c.moveButton, 40, 30);
        // Cuts the first log entry at its first space, so "rect 10,10 30,20" becomes "rect". The
        // empty check comes first because front() on an empty vector is undefined.
        const std::string first = window.log.empty() ? "" : window.log.front().substr(0, window.log.front().find(' '));
        EXPECT_EQ(first, c.band);
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // read-out begins with the message, whatever follows it.
        EXPECT_EQ(handler.PositionText().rfind(GetMessageText(c.text), 0), 0u) << handler.PositionText();
    }
}

// A turned or a mirrored view cannot show the object tool's box upright:
// the drag shows neither box nor range.
TEST_F(BandTest, TheObjectToolShowsNoBoxInATurnedOrAMirroredView)
{
    // Each row changes one thing: the second sets the turn back to 0, so mirroring alone has to
    // suppress the box.
    const struct {
        const char* name;
        double turn, mirror;
    } views[] = { { "turned", 0.4, 1.0 }, { "mirrored", 0.0, -1.0 } };
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        view.Info().SetRotation(v.turn);
        view.Info().SetMirror(v.mirror, 1.0);
        handler.Reset(false);
        handler.MouseMove(0, 10, 10);
        tool.Clear();
        tool.kind = TMangaToolMode::kObject;
        handler.buttonHeld = true;
        handler.button = 0;
        // Converted after the turn and mirror are set, so the document point still lies under
        // window point (10, 10).
        handler.pressDoc = handler.pressSnapDoc = view.ScreenToDoc(10, 10);
        handler.pressSnapScreen = { 10, 10 };
        window.log.clear();
        handler.MouseMove(0, 40, 30);
        // The streamed message is evaluated only on failure, when the log has an entry, so front()
        // is not reached on an empty log.
        EXPECT_TRUE(window.log.empty()) << window.log.front();
        EXPECT_EQ(handler.PositionText().rfind(GetMessageText(68), 0), 0u) << handler.PositionText();
    }
}

TEST_F(BandTest, LassoMoveAddsThePointerWithTheLeftButtonOnly)
{
    tool.kind = TMangaToolMode::kSelect;
    tool.selectMode = 3;
    handler.buttonHeld = true;
    handler.clickPoints = { view.ScreenToDoc(10, 10) };
    handler.button = 0;
    handler.MouseMove(0, 40, 30);
    ASSERT_EQ(handler.clickPoints.size(), 2u);
    const DPoint p = view.ScreenToDoc(40, 30);
    // Exact equality holds only if the move stores the unrounded result of the same conversion.
    EXPECT_EQ(handler.clickPoints.back().x, p.x);
    EXPECT_EQ(handler.clickPoints.back().y, p.y);
    // Both the stored button and the move's button become the right one; the point count has to
    // stay at 2.
    handler.button = 1;
    handler.MouseMove(1, 50, 30);
    EXPECT_EQ(handler.clickPoints.size(), 2u);
}

// When a move shows the brush-size circle: its size, none (hidden) or the
// last one kept (setting off and no size drag).
TEST_F(BandTest, MoveShowsTheBrushCircleForPaintingToolsAtRest)
{
    CBrushInfo pen;
    pen.SetPen();
    pen.SetRadius(20.0);
    const int32_t size = TruncCoord(pen.PressureRadius(1.0));
    // A hidden circle has width 1. Width 3 is a marker set before each move, so finding it
    // afterwards proves that the move left the circle alone. The outcomes can be told apart only
    // while the brush size is neither 1 nor 3.
    constexpr int32_t kHidden = 1, kKept = 3;
    struct Case {
        const char* name;
        bool setting;
        uint8_t mode;
        bool held, sizeDrag, awaitTarget, patternStamp, hasBrush;
        uint8_t keyMode;
        int32_t width;
    };
    constexpr uint8_t N = CMangaEvent::kKeyNone;
    // Holding the button hides the circle for the brush but not for the stamp, unless the stamp
    // waits for its source or uses a pattern. A size drag shows it even with the setting off.
    const Case cases[] = {
        { "brush at rest", true, 0, false, false, false, false, true, N, size },
        { "setting off", false, 0, false, false, false, false, true, N, kKept },
        { "setting off, size drag", false, 0, true, true, false, false, true, CMangaEvent::kKeyBrushSize, size },
        { "brush held", true, 0, true, false, false, false, true, N, kHidden },
        { "dot brush", true, 1, false, false, false, false, true, N, kHidden },
        { "eraser", true, 3, false, false, false, false, true, N, size },
        { "stamp held", true, 2, true, false, false, false, true, N, size },
        { "stamp held, source waits", true, 2, true, false, true, false, true, N, kHidden },
        { "stamp held, pattern", true, 2, true, false, false, true, true, N, kHidden },
        { "Space", true, 0, false, false, false, false, true, CMangaEvent::kKeyHandMove, kHidden },
        { "no brush", true, 0, false, false, false, false, false, N, kHidden },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.BrushsizeShow = c.setting;
        tool.Clear();
        tool.SetSubMode(c.mode);
        handler.Tools().stamp.awaitTarget = c.awaitTarget;
        control.stampMode = c.patternStamp ? 1 : 0;
        control.stroke.SetBrushInfo(c.hasBrush ? &pen : nullptr);
        // The size drag goes through real key and button input; the other rows write the held flag
        // and key mode directly.
        if (c.sizeDrag) {
            // Ctrl+Alt and a press where the move then comes.
            Hold({ VK_CONTROL, VK_MENU });
            Press(40, 30);
        } else {
            handler.buttonHeld = c.held;
            handler.keyMode = c.keyMode;
        }
        // Confirms that the simulated keys and press reached the state the row names, before the
        // move is judged by it.
        ASSERT_EQ(handler.buttonHeld, c.held);
        ASSERT_EQ(handler.keyMode, c.keyMode);
        view.brushCircle.Resize(kKept, kKept);
        // A held middle button paints no stroke that would end the move early.
        handler.MouseMove(c.held ? 2 : 0, 40, 30);
        EXPECT_EQ(view.brushCircle.width, c.width);
        if (c.sizeDrag) {
            // Ends the drag and releases the keys, so that later rows do not start with Ctrl and
            // Alt down.
            handler.Reset(true);
            LetGo();
        }
    }
    // Unsets the brush before the local pen, whose address the loop passed in, goes out of scope;
    // the fixture is torn down after that.
    control.stroke.SetBrushInfo(nullptr);
}

} // namespace
} // namespace kiln
