#include "KeyPress.h"
#include "PressFixture.h"

#include "brush/CBrushInfo.h"
#include "brush/TBrushType.h"
#include "engine/CMangaAlign.h"
#include "image/TFillInfo32.h"
#include "util/MessageCatalogue.h"

// What a key press or release shows besides the key mode: the status texts,
// the straight-line preview of Shift, the crosshair of a base-point brush,
// and the edge brush's kept coverage let go with Ctrl.

namespace kiln {
namespace {

class KeyStepsTest : public PressTest {
protected:
    BandWindow window;
    void SetUp() override
    {
        PressTest::SetUp();
        handler.window = &window;
        view.pointerInside = true;
        view.Redraw(&window, true, false, false);
        window.blits = 0;
    }
    TChange Down(uint16_t key) { return PressKey(handler, key); }
    TChange Up(uint16_t key) { return ReleaseKey(handler, key); }
    using Log = std::vector<std::string>;
};

TEST_F(KeyStepsTest, TheLayerPickKeyListsTheLayersUnderThePointerUntilReleased)
{
    TFillInfo32 ink;
    ink.color = 0xff204060u;
    Layer().pixels32.FillRect(ink, 30, 40, 10, 10);
    PointAt(33, 47);
    Down('A');
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyLayerPick);
    EXPECT_EQ(handler.PositionText(), GetMessageText(130) + " [ * Ink] ");
    // Nothing under the pointer: the message with an empty list.
    Up('A');
    EXPECT_EQ(handler.PositionText(), GetMessageText(68) + " ( 33, 47 )");
    PointAt(120, 7);
    Down('A');
    EXPECT_EQ(handler.PositionText(), GetMessageText(130) + " [ ]");
    Up('A');
    EXPECT_EQ(handler.PositionText(), GetMessageText(68) + " ( 120, 7 )");
}

TEST_F(KeyStepsTest, ShiftShowsTheStraightLineAtOnceAndEscOrTheReleaseWipesIt)
{
    handler.lastStrokeEnd = { 20, 30 };
    PointAt(100, 70);
    const DPoint a = Screen(20, 30), b = Screen(100, 70);
    const std::string line
        = "line " + BandWindow::P(int32_t(a.x), int32_t(a.y)) + " " + BandWindow::P(int32_t(b.x), int32_t(b.y));
    Down(VK_SHIFT);
    EXPECT_EQ(window.log, Log { line });
    // Drawn over a fresh copy of the last frame.
    EXPECT_GT(window.blits, 0);
    const int drawn = window.blits;
    // Esc redraws the frame and draws no line with Shift no longer alone.
    Down(VK_ESCAPE);
    EXPECT_EQ(window.log, Log { line });
    EXPECT_GT(window.blits, drawn);
    Up(VK_ESCAPE);
    window.log.clear();
    const int before = window.blits;
    Up(VK_SHIFT);
    EXPECT_TRUE(window.log.empty());
    EXPECT_GT(window.blits, before);

    // Not on a vector layer, nor with another tool.
    ASSERT_NE(doc.InsertLayer(1, TLayerKind::Vector), nullptr);
    doc.SetActiveLayer(1);
    Down(VK_SHIFT);
    Up(VK_SHIFT);
    doc.SetActiveLayer(0);
    tool.kind = TMangaToolMode::kFill;
    Down(VK_SHIFT);
    Up(VK_SHIFT);
    EXPECT_TRUE(window.log.empty());
}

TEST_F(KeyStepsTest, CtrlAloneShowsTheBasePointCrosshairOfAProgramBrush)
{
    CBrushInfo& brush = *control.stroke.GetBrushInfo();
    brush.type = kBrushProgram;
    brush.useBase = false;
    Down(VK_CONTROL);
    EXPECT_FALSE(handler.ScriptCrosshairShown());
    Up(VK_CONTROL);

    brush.useBase = true;
    window.blits = 0;
    Down(VK_CONTROL);
    EXPECT_TRUE(handler.ScriptCrosshairShown());
    EXPECT_GT(window.blits, 0);
    // Another key hides it with a fresh frame.
    const int shown = window.blits;
    Down(VK_SHIFT);
    EXPECT_FALSE(handler.ScriptCrosshairShown());
    EXPECT_GT(window.blits, shown);
    Up(VK_SHIFT);
    Up(VK_CONTROL);
    // Shown again, the release takes it away.
    Down(VK_CONTROL);
    ASSERT_TRUE(handler.ScriptCrosshairShown());
    const int blits = window.blits;
    Up(VK_CONTROL);
    EXPECT_FALSE(handler.ScriptCrosshairShown());
    EXPECT_GT(window.blits, blits);
}

// While Ctrl shows the crosshair, each move takes the base point and the
// crosshair along to the pointer and goes no further; let go, the base
// point stays where the crosshair last was.
TEST_F(KeyStepsTest, TheBasePointFollowsTheCrosshairWhileCtrlIsHeld)
{
    CBrushInfo& brush = *control.stroke.GetBrushInfo();
    brush.type = kBrushProgram;
    brush.useBase = true;
    const CMangaAlign& guide = handler.Guide();
    const auto move = [&](double x, double y) {
        const DPoint s = Screen(x, y);
        return handler.MouseMove(0, int32_t(s.x), int32_t(s.y));
    };
    move(40, 25);
    EXPECT_EQ(guide.baseX, -1.0) << "no Ctrl, no base point";
    EXPECT_EQ(guide.baseY, -1.0);

    Down(VK_CONTROL);
    ASSERT_TRUE(handler.ScriptCrosshairShown());
    const struct {
        double x, y;
    } points[] = { { 70, 30 }, { 95, 61 } };
    for (const auto& p : points) {
        const int before = window.blits;
        const std::string position = handler.PositionText();
        EXPECT_TRUE(move(p.x, p.y).Empty());
        EXPECT_EQ(guide.baseX, p.x);
        EXPECT_EQ(guide.baseY, p.y);
        EXPECT_GT(window.blits, before) << "the crosshair drawn at the pointer";
        EXPECT_EQ(handler.PositionText(), position) << "the move goes no further";
        // Red in the crosshair's row and column, far from both not.
        const CImage32& shown = view.PresentedImage();
        const DPoint s = Screen(p.x, p.y);
        const auto reddish = [&](int32_t x, int32_t y) {
            const uint32_t c = shown.GetPixel(x, y);
            return ((c >> 16) & 0xFF) > (c & 0xFF) + 40;
        };
        EXPECT_TRUE(reddish(int32_t(s.x), 3));
        EXPECT_TRUE(reddish(3, int32_t(s.y)));
        EXPECT_FALSE(reddish(int32_t(s.x) + 17, int32_t(s.y) + 11));
    }
    Up(VK_CONTROL);
    EXPECT_FALSE(handler.ScriptCrosshairShown());
    move(130, 17);
    EXPECT_EQ(guide.baseX, 95.0);
    EXPECT_EQ(guide.baseY, 61.0);
    EXPECT_FALSE(handler.PositionText().empty()) << "an ordinary move again";
}

TEST_F(KeyStepsTest, KeptEdgeCoverageGoesWhenCtrlIsUpBetweenStrokes)
{
    const auto kept = [&] { return doc.canvasMask.HasAnyTile() || doc.strokeMask.HasAnyTile(); };
    CBrushInfo& edge = *control.stroke.GetBrushInfo();
    edge.SetEdge();
    edge.alpha = 1.0;
    edge.pressTrans = false;
    ASSERT_TRUE(edge.IsFullyOpaque());
    // An opaque edge stroke drawn with Ctrl held keeps its coverage for
    // the next one.
    Down(VK_CONTROL);
    Press(40, 50);
    handler.MouseMove(0, 90, 57);
    handler.MouseUp(0, 90, 57);
    ASSERT_TRUE(kept());
    Down('B');
    Up('B');
    EXPECT_TRUE(kept()) << "Ctrl still held";
    // The next stroke goes on from it; Ctrl let go while it runs lets
    // nothing go, and held again at its end keeps the coverage once more.
    Press(40, 120);
    handler.MouseMove(0, 90, 127);
    ASSERT_TRUE(handler.StrokeStarted());
    Up(VK_CONTROL);
    EXPECT_TRUE(kept()) << "a stroke runs";
    Down(VK_CONTROL);
    handler.MouseUp(0, 90, 127);
    EXPECT_TRUE(kept());
    Up(VK_CONTROL);
    EXPECT_FALSE(kept()) << "Ctrl up between strokes";
    // With nothing kept for the next stroke, coverage of another kind is
    // no key's to let go.
    doc.canvasMask.Resize(256, 256);
    doc.canvasMask.SetPixel(10, 20, 200);
    Down('B');
    Up('B');
    Down(VK_CONTROL);
    Up(VK_CONTROL);
    EXPECT_TRUE(kept());
}

// A key that went down while a stroke ran: the stroke's release brings the
// full frame a view drag owes.
TEST_F(KeyStepsTest, AKeyDuringAStrokeBringsTheFullFrameAtItsRelease)
{
    const auto stroke = [&](double y, bool key) {
        Press(40, y);
        handler.MouseMove(0, 120, y + 4);
        if (key) {
            Down('B');
            Up('B');
        }
        const int before = window.blits;
        handler.MouseUp(0, 120, int32_t(y) + 4);
        return window.blits - before;
    };
    const int plain = stroke(60, false);
    EXPECT_EQ(stroke(140, true), plain + 1);
    EXPECT_EQ(stroke(200, false), plain) << "noted for that stroke only";
}

} // namespace
} // namespace kiln
