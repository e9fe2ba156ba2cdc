#include "input/CMangaEvent.h"
#include "support/ChangeText.h"

#include "brush/CBrushInfo.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"
#include "view/CViewWindow.h"
#include "view/FakeViewDocument.h"
#include "view/FrameCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kiln {
namespace {

uint32_t g_now = 50000;
uint32_t FakeNow()
{
    return g_now;
}

using test::FrameCounter;

class MoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearKeyState();
        SetTickSource(FakeNow);
        view.SetDocument(&page);
        view.SetViewSize(400, 300);
        view.Info().SetZoom(1.0);
        handler.Attach(&view, &tool, nullptr, &control, nullptr, nullptr);
        handler.window = &window;
    }
    void TearDown() override
    {
        SetTickSource(nullptr);
        ClearKeyState();
    }
    void Hold(uint16_t key)
    {
        SetKeyDown(key, true);
        handler.KeyDown(key);
    }
    void Press(int32_t x, int32_t y) { handler.MouseDown(0, x, y); }
    int ZoomStep() const
    {
        int index = 0;
        bool exact = false;
        view.Info().FindZoomStep(view.Info().Zoom(), index, exact);
        return index;
    }

    test::FakeViewDocument page { 1000, 800, false };
    CMangaView view;
    TMangaToolMode tool;
    CMangaControl control;
    FrameCounter window;
    CMangaEvent handler;
};

TEST_F(MoveTest, AMoveAfterADoubleClickDoesNothing)
{
    handler.SwallowNextMove();
    handler.buttonHeld = true;
    handler.anchor.movingObject = true;
    EXPECT_TRUE(handler.MouseMove(0, 10, 10).Empty());
    EXPECT_FALSE(handler.buttonHeld);
    EXPECT_FALSE(handler.anchor.movingObject);
    EXPECT_EQ(window.frames, 0);
    EXPECT_TRUE(handler.PositionText().empty()) << "the move went no further";
    // Only the one move is swallowed.
    handler.MouseMove(0, 12, 10);
    EXPECT_FALSE(handler.PositionText().empty());
}

TEST_F(MoveTest, ZoomDragStepsEvery60PixelsThenEvery30)
{
    Hold(VK_CONTROL);
    Hold(VK_SPACE);
    ASSERT_EQ(handler.keyMode, CMangaEvent::kKeyZoomIn);
    Press(100, 100);
    const int start = ZoomStep();
    struct Step {
        int32_t y;
        int steps; // zoom steps from the start
        bool stepped;
    } steps[] = {
        { 160, 0, false }, // 60 is not beyond 60
        { 161, 1, true }, // down zooms in
        { 191, 1, false }, // 30 from the new anchor
        { 192, 2, true }, { 161, 1, true }, // up zooms out
    };
    for (const Step& s : steps) {
        const TChange change = handler.MouseMove(0, 100, s.y);
        EXPECT_EQ(ZoomStep() - start, s.steps) << s.y;
        EXPECT_EQ(change, s.stepped ? ZoomChange() : TChange()) << s.y;
    }
}

TEST_F(MoveTest, SpaceDragPansByThePointersMove)
{
    Hold(VK_SPACE);
    Press(50, 50);
    const double x = view.Info().OffsetX(), y = view.Info().OffsetY();
    handler.MouseMove(0, 60, 45);
    EXPECT_DOUBLE_EQ(view.Info().OffsetX() - x, 10.0);
    EXPECT_DOUBLE_EQ(view.Info().OffsetY() - y, -5.0);
    // The middle button still pans.
    handler.MouseMove(2, 70, 45);
    EXPECT_DOUBLE_EQ(view.Info().OffsetX() - x, 20.0);
}

TEST_F(MoveTest, RotationDragWaitsHalfASecondAfterAReset)
{
    tool.kind = TMangaToolMode::kView;
    tool.viewMode = 1; // rotate view
    Press(300, 150);
    // The double-click that reset the rotation came 100 ms ago.
    g_now -= 100;
    handler.DoubleClick();
    g_now += 100;
    handler.MouseMove(0, 300, 250);
    EXPECT_EQ(view.Info().Rotation(), 0.0);
    // Back to the press within the pause: still no turn.
    handler.MouseMove(0, 300, 150);
    EXPECT_EQ(view.Info().Rotation(), 0.0);
    g_now += 500;
    handler.MouseMove(0, 300, 250);
    // Centre (200, 150): the pointer turned an eighth clockwise, the view
    // turns back by as much (kept within one turn).
    EXPECT_NEAR(view.Info().Rotation(), 2 * std::numbers::pi - std::numbers::pi / 4, 1e-9);
}

// Ctrl+Alt and a press with a brush tool drag the brush's size.
TEST_F(MoveTest, BrushSizeDragFollowsTheHorizontalMoveOnly)
{
    CBrushInfo& brush = *control.stroke.GetBrushInfo();
    brush.size = 20;
    const double own = brush.R;
    ASSERT_NE(own, 20.0);
    const double r = brush.PressureRadius(1.0);
    Hold(VK_CONTROL);
    Hold(VK_MENU);
    ASSERT_EQ(handler.keyMode, CMangaEvent::kKeyBrushSize);
    handler.MouseDown(0, 100, 130);
    EXPECT_EQ(ChangeText(handler.MouseMove(0, 100, 140)), "brushSize");
    EXPECT_DOUBLE_EQ(brush.PressureRadius(1.0), r);
    // Released without a sideways move: a click, which gives the brush its
    // own size back.
    handler.MouseUp(0, 100, 140);
    EXPECT_EQ(brush.size, own);

    brush.size = 20;
    handler.MouseDown(0, 100, 130);
    handler.MouseMove(0, 100, 140);
    handler.MouseMove(0, 140, 140);
    EXPECT_DOUBLE_EQ(brush.PressureRadius(1.0), r + 10.0);
    // Moved: the release keeps the size dragged to.
    handler.MouseUp(0, 140, 140);
    EXPECT_DOUBLE_EQ(brush.PressureRadius(1.0), r + 10.0);
    handler.MouseMove(0, 180, 140);
    EXPECT_DOUBLE_EQ(brush.PressureRadius(1.0), r + 10.0) << "the drag ended with the release";
}

// The pointer turns a quarter clockwise about the window centre (200, 150):
// the view turns a quarter back, or forward when it is mirrored.
TEST_F(MoveTest, QuarterTurnDragRotatesAgainstThePointerUnlessMirrored)
{
    struct Case {
        bool mirrored;
        double rotation;
    };
    for (const Case& c : { Case { false, -std::numbers::pi / 2 }, Case { true, std::numbers::pi / 2 } }) {
        view.Info().SetRotation(0);
        view.Info().SetMirror(c.mirrored ? -1 : 1, 1);
        tool.kind = TMangaToolMode::kView;
        tool.viewMode = 1; // rotate view
        Press(300, 150);
        handler.MouseMove(0, 200, 250);
        const double turned = std::remainder(view.Info().Rotation(), 2 * std::numbers::pi);
        EXPECT_NEAR(turned, c.rotation, 1e-9) << c.mirrored;
        EXPECT_EQ(view.Info().IsMirrored(), c.mirrored);
    }
}

// Four pixels right at the zoom: a quarter pixel each, twice that for a
// radius above 100.
TEST_F(MoveTest, BrushSizeDragStepsDoubleAboveAHundredPixels)
{
    struct Case {
        double radius, zoom, after;
    };
    CBrushInfo& brush = *control.stroke.GetBrushInfo();
    Hold(VK_CONTROL);
    Hold(VK_MENU);
    for (const Case& c : { Case { 50, 1, 51 }, Case { 150, 1, 152 }, Case { 50, 0.5, 52 } }) {
        brush.SetRadius(c.radius);
        ASSERT_DOUBLE_EQ(brush.PressureRadius(1.0), c.radius);
        view.Info().SetZoom(c.zoom);
        handler.MouseDown(0, 100, 130);
        handler.MouseMove(0, 104, 130);
        EXPECT_DOUBLE_EQ(brush.PressureRadius(1.0), c.after) << c.radius << " at " << c.zoom;
        handler.MouseUp(0, 104, 130);
    }
}

} // namespace
} // namespace kiln
