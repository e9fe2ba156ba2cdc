#include "input/CMangaEvent.h"
#include "support/ChangeText.h"

#include "KeyPress.h"

#include "brush/CBrushInfo.h"
#include "brush/CStrokeAnalyzer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "input/IShortcutKeys.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"
#include "view/CViewWindow.h"
#include "view/FakeViewDocument.h"
#include "view/FrameCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace kiln {
namespace {

uint32_t g_now = 1000;
uint32_t FakeNow()
{
    return g_now;
}

using test::FrameCounter;

// Shortcut actions held while listed.
class HeldShortcuts : public IShortcutKeys {
public:
    bool IsShortcutPressed(int action) const override { return held.count(action) != 0; }
    std::set<int> held;
};

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearKeyState();
        SetTickSource(FakeNow);
        view.SetDocument(&page);
        view.SetViewSize(400, 300);
        handler.Attach(&view, &tool, nullptr, nullptr, nullptr, nullptr);
        handler.window = &window;
        handler.SetShortcuts(&shortcuts);
    }
    void TearDown() override
    {
        SetTickSource(nullptr);
        ClearKeyState();
    }
    TChange Down(uint16_t key) { return PressKey(handler, key); }
    TChange Up(uint16_t key) { return ReleaseKey(handler, key); }
    double Degrees() const { return view.Info().Rotation() * 180.0 / std::numbers::pi; }
    void SetDegrees(double d) { view.Info().SetRotation(d * std::numbers::pi / 180.0); }

    test::FakeViewDocument page { 1000, 800, false };
    CMangaView view;
    TMangaToolMode tool;
    FrameCounter window;
    HeldShortcuts shortcuts;
    CMangaEvent handler;
};

TEST_F(KeysTest, RotationStepsLandOnTheNextMultipleBeyondTheAngle)
{
    struct Case {
        double from;
        uint8_t direction;
        int step;
        bool mirrored;
        double expected;
    } cases[] = {
        { 0, 0, 90, false, 90 }, { 0, 1, 90, false, 270 }, // -90, which the view keeps as 270
        { 100, 0, 90, false, 180 }, { 100, 1, 90, false, 90 }, { 90, 1, 90, false, 0 }, { 100, 0, 15, false, 105 },
        { 100, 1, 15, false, 90 }, { 0, 1, 90, true, 90 }, // mirrored turns the other way
    };
    for (const Case& c : cases) {
        view.Info().SetMirror(c.mirrored ? -1.0 : 1.0, 1.0);
        SetDegrees(c.from);
        EXPECT_EQ(handler.RotateViewStep(c.direction, c.step), ViewChange());
        EXPECT_NEAR(std::fmod(Degrees() + 360.0, 360.0), c.expected, 1e-9)
            << c.from << " " << int(c.direction) << " " << c.step << " " << c.mirrored;
    }
}

TEST_F(KeysTest, SpacePansWhileHeldAndItsReleaseEndsTheDragWithAFullFrame)
{
    handler.MouseMove(0, 40, 50);
    const int moved = window.frames;
    Down(VK_SPACE);
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyHandMove);
    EXPECT_TRUE(handler.PanKeyActive());
    EXPECT_EQ(handler.KeyDragAnchor().x, 40);
    EXPECT_EQ(handler.KeyDragAnchor().y, 50);
    // One quick frame for the first press.
    EXPECT_TRUE(handler.ViewDragStarted());
    EXPECT_EQ(window.frames, moved + 1);
    EXPECT_FALSE(handler.IsPanningView());
    handler.buttonHeld = true;
    EXPECT_TRUE(handler.IsPanningView());
    EXPECT_FALSE(handler.IsRotatingView());
    // A move drag running beside it wins.
    handler.Tools().layerMove.movingLayer = true;
    EXPECT_FALSE(handler.IsPanningView());
    handler.Tools().layerMove.movingLayer = false;

    // Released mid-drag: the full frame comes and the pan stops.
    const int before = window.frames;
    Up(VK_SPACE);
    EXPECT_FALSE(handler.ViewDragStarted());
    EXPECT_GT(window.frames, before);
    EXPECT_FALSE(handler.PanKeyActive());
    EXPECT_FALSE(handler.IsPanningView());

    // Space again re-arms from where the pointer is now.
    handler.MouseMove(0, 70, 80);
    Down(VK_SPACE);
    EXPECT_TRUE(handler.IsPanningView());
    EXPECT_EQ(handler.KeyDragAnchor().x, 70);
    EXPECT_EQ(handler.KeyDragAnchor().y, 80);
}

// A view whose scroll bars count their updates.
class ScrollBarView : public CMangaView {
public:
    void UpdateScrollPosition() override { ++updates; }
    int updates = 0;
};

// Dragging the view with the hand or turning it with the rotate tool moves
// the scroll bars along at each step.
TEST(ViewDragScrollBars, EachStepOfAPanOrTurnUpdatesThem)
{
    ClearKeyState();
    SetTickSource(FakeNow);
    test::FakeViewDocument page { 1000, 800, false };
    ScrollBarView view;
    view.SetDocument(&page);
    view.SetViewSize(400, 300);
    TMangaToolMode tool;
    FrameCounter window;
    CMangaEvent handler;
    handler.Attach(&view, &tool, nullptr, nullptr, nullptr, nullptr);
    handler.window = &window;
    tool.kind = TMangaToolMode::kView;
    for (const uint8_t mode : { uint8_t(0), uint8_t(1) }) {
        tool.viewMode = mode;
        g_now += 5000;
        handler.MouseMove(0, 100, 100);
        handler.MouseDown(0, 100, 100);
        view.updates = 0;
        handler.MouseMove(0, 137, 88);
        EXPECT_GT(view.updates, 0) << int(mode);
        EXPECT_EQ(view.Info().Rotation() != 0.0, mode == 1) << int(mode);
        handler.MouseUp(0, 137, 88);
    }
    SetTickSource(nullptr);
    ClearKeyState();
}

TEST_F(KeysTest, HandAndRotateToolsDragTheViewWithoutKeys)
{
    handler.buttonHeld = true;
    tool.kind = TMangaToolMode::kView;
    tool.viewMode = 0; // hand
    EXPECT_TRUE(handler.IsPanningView());
    EXPECT_FALSE(handler.IsRotatingView());
    tool.viewMode = 1; // rotate view
    EXPECT_FALSE(handler.IsPanningView());
    EXPECT_TRUE(handler.IsRotatingView());
    handler.buttonHeld = false;
    EXPECT_FALSE(handler.IsRotatingView());
}

TEST_F(KeysTest, AQuickNonconvertTapResetsTheRotation)
{
    struct Case {
        uint32_t heldMs;
        bool resets;
    } cases[] = { { 199, true }, { 200, false }, { 600, false } };
    for (const Case& c : cases) {
        SetDegrees(30);
        Down(VK_NONCONVERT);
        EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyHandRotate);
        g_now += c.heldMs;
        const TChange change = Up(VK_NONCONVERT);
        EXPECT_NEAR(Degrees(), c.resets ? 0.0 : 30.0, 1e-9) << c.heldMs;
        EXPECT_EQ(change, c.resets ? ViewChange() : TChange()) << c.heldMs;
        EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyNone);
    }
    // Another key between press and release is no tap.
    SetDegrees(30);
    Down(VK_NONCONVERT);
    Down('B');
    Up('B');
    Up(VK_NONCONVERT);
    EXPECT_NEAR(Degrees(), 30.0, 1e-9);
}

TEST_F(KeysTest, ShortcutsRunOncePerPressNotOnRepeat)
{
    shortcuts.held = { 41 }; // zoom in
    const double zoom = view.Info().Zoom();
    // The view moved, and the window's scroll bars follow it; the brush
    // size read-out follows the view's zoom.
    EXPECT_EQ(ChangeText(Down('Q')), "view scrollBars");
    const double zoomed = view.Info().Zoom();
    EXPECT_GT(zoomed, zoom);
    // The keyboard's repeat of the held key.
    EXPECT_TRUE(handler.KeyDown('Q').Empty());
    EXPECT_EQ(view.Info().Zoom(), zoomed);
    Up('Q');

    shortcuts.held = { 42 };
    Down('W');
    EXPECT_EQ(view.Info().Zoom(), zoom);
    Up('W');

    shortcuts.held = { 35 };
    EXPECT_EQ(ChangeText(Down('E')), "view");
    EXPECT_NEAR(std::fmod(Degrees() + 360.0, 360.0), 270.0, 1e-9);
    Up('E');
    shortcuts.held = { 39 };
    Down('R');
    EXPECT_NEAR(Degrees(), 0.0, 1e-9);
    Up('R');
    shortcuts.held = { 40 };
    Down('T');
    EXPECT_TRUE(view.Info().IsMirrored());
    Up('T');

    // Ctrl with the equals key zooms in, from the live key table.
    shortcuts.held.clear();
    Down(VK_CONTROL);
    Down(VK_OEM_PLUS);
    EXPECT_GT(view.Info().Zoom(), zoom);
}

// Each of the four turning keys turns its own way by its own step: from
// 50 degrees every one lands somewhere else.
TEST_F(KeysTest, EachTurningKeyTurnsItsWayByItsStep)
{
    const struct {
        int action;
        double expected;
    } cases[] = { { 35, 0 }, { 36, 90 }, { 37, 45 }, { 38, 60 } };
    for (const auto& c : cases) {
        SetDegrees(50);
        shortcuts.held = { c.action };
        EXPECT_EQ(ChangeText(Down('E')), "view") << c.action;
        EXPECT_NEAR(std::fmod(Degrees() + 360.0, 360.0), c.expected, 1e-9) << c.action;
        Up('E');
    }
}

TEST_F(KeysTest, EscapeDropsThePointsOfAShapeInProgress)
{
    handler.clickPoints = { { 1, 2 }, { 3, 4 } };
    handler.clickScreenPoints = { { 1, 2 }, { 3, 4 } };
    Down(VK_ESCAPE);
    EXPECT_TRUE(handler.clickPoints.empty());
    EXPECT_TRUE(handler.clickScreenPoints.empty());
}

TEST_F(KeysTest, ShiftCountsOnlyOverTheViewAndAltFollowsTheStampTool)
{
    view.pointerInside = false;
    Down(VK_SHIFT);
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyNone);
    Up(VK_SHIFT);
    view.pointerInside = true;
    Down(VK_SHIFT);
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyStraightLine);
    Up(VK_SHIFT);

    Down(VK_MENU);
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyColorPick);
    Up(VK_MENU);
    tool.brushMode = 2; // stamp
    Down(VK_MENU);
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyStampSource);
}

// A key down during a stroke: KeyStepsTest.
TEST_F(KeysTest, ALostReleaseIsForgotten)
{
    Down('B');
    // B's release went to another window; the next release finds no key
    // physically down and clears the history.
    SetKeyDown('B', false);
    Down('C');
    Up('C');
    EXPECT_TRUE(handler.IsKeyboardIdle());
    // A release of a key never seen going down does nothing.
    const int frames = window.frames;
    EXPECT_TRUE(handler.KeyUp('D').Empty());
    EXPECT_EQ(window.frames, frames);
}

// Only Space starts a view drag; another key leaves the frame alone.
TEST_F(KeysTest, OtherKeysStartNoViewDrag)
{
    handler.MouseMove(0, 40, 50);
    const int frames = window.frames;
    Down('B');
    EXPECT_FALSE(handler.ViewDragStarted());
    EXPECT_EQ(window.frames, frames);
    Up('B');
}

// Placing the radial guide follows the keys (its preview changes with
// them), so a key down or up shows a frame; placing another guide shows
// none on a key down.
TEST_F(KeysTest, KeysRedrawWhilePlacingOnlyTheRadialGuide)
{
    for (const int8_t mode : { kSnapRadial, kSnapParallel }) {
        handler.Guide().placing = true;
        handler.Guide().snapMode = mode;
        const int frames = window.frames;
        Down('B');
        EXPECT_EQ(window.frames > frames, mode == kSnapRadial) << int(mode);
        const int held = window.frames;
        Up('B');
        if (mode == kSnapRadial) {
            EXPECT_GT(window.frames, held);
        }
    }
    handler.Guide().placing = false;
}

// A release with no press behind it (the press went to another window)
// keeps the keys still held: space still pans.
TEST_F(KeysTest, AStrayReleaseKeepsTheHeldKeys)
{
    handler.MouseMove(0, 40, 50);
    Down(VK_SPACE);
    ASSERT_EQ(handler.keyMode, CMangaEvent::kKeyHandMove);
    handler.MouseUp(0, 40, 50);
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyHandMove);
    EXPECT_FALSE(handler.IsKeyboardIdle());
}

TEST(CMangaEventUndoKeys, UndoAndRedoShortcutsStepTheDocument)
{
    ClearKeyState();
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(128, 128, TLayerKind::Bits32);
    doc.SnapshotActiveLayer();
    CEngineViewDocument page(doc);
    CMangaView view;
    view.SetDocument(&page);
    view.SetViewSize(128, 128);
    view.Info().SetZoom(1.0);
    view.CenterOn(64, 64);
    TMangaToolMode tool;
    CMangaControl control;
    control.brushBuffer = 0;
    control.GetBrushInfo()->size = 6;
    CStrokeAnalyzer history;
    CMangaUndo undo;
    CMangaEvent handler;
    handler.Attach(&view, &tool, &undo, &control, nullptr, &history);
    FrameCounter window;
    handler.window = &window;
    HeldShortcuts shortcuts;
    handler.SetShortcuts(&shortcuts);
    const auto ink = [&] { return doc.GetActiveLayer()->pixels32.GetPixel(64, 64) >> 24; };

    const DPoint a = view.DocToScreen(30, 64), b = view.DocToScreen(100, 64);
    handler.MouseDown(0, int32_t(a.x), int32_t(a.y));
    TStrokePoint sample;
    sample.x = 100;
    sample.y = 64;
    sample.pressure = 1.0;
    handler.ContinueStroke(sample, true);
    handler.MouseUp(0, int32_t(b.x), int32_t(b.y));
    ASSERT_EQ(undo.GetCount(), 1);
    ASSERT_NE(ink(), 0u);

    shortcuts.held = { 51 };
    handler.KeyDown('Z');
    handler.KeyUp('Z');
    EXPECT_EQ(ink(), 0u);
    EXPECT_TRUE(undo.CanRedo());
    shortcuts.held = { 52 };
    handler.KeyDown('Y');
    EXPECT_NE(ink(), 0u);
    ClearKeyState();
}

} // namespace
} // namespace kiln
