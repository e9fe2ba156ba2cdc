/*
 * Checks how the input handler turns held keys into key modes, what its resets drop, and how its
 * navigator calls move the view. Keys go either into a bare CKeySequence or through PressKey,
 * which also marks the process-wide key table. A handler can run with no parts attached, so each
 * test attaches just what it needs: nothing, a tool state, or a view over a fake document. Redraws
 * are counted by a FrameCounter put in the handler's window field.
 */
#include "input/CMangaEvent.h"

#include "KeyPress.h"
#include "input/CMangaKeyState.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"
#include "view/CViewWindow.h"
#include "view/FakeViewDocument.h"
#include "view/FrameCounter.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace kiln {
namespace {

// The mode is worked out from three inputs alone: the key history, whether the stamp tool is
// chosen and whether the pointer is over the view. No handler is built and the live key table is
// left untouched.
TEST(CMangaEvent, KeyModesFromTheKeysHeld)
{
    struct Case {
        std::vector<uint16_t> held;
        bool stampTool;
        bool overView;
        uint8_t mode;
    };
    // Each mode wants its exact set of keys, so one key too many falls back to 0: Ctrl+Alt+Space
    // gives 7, and with Shift added gives 0. Alt alone is 8, but 9 with the stamp tool, over the
    // view or not. Shift alone is 10 over the view and 0 away from it.
    const Case cases[] = {
        { {}, false, true, 0 },
        { { VK_SPACE }, false, true, 1 },
        { { VK_NONCONVERT }, false, true, 2 },
        { { VK_SHIFT, VK_SPACE }, false, true, 2 },
        { { VK_MENU, VK_SPACE }, true, true, 2 },
        { { VK_CONTROL, VK_MENU }, false, true, 3 },
        { { VK_CONTROL, VK_SPACE }, false, true, 6 },
        { { VK_CONTROL, VK_MENU, VK_SPACE }, false, true, 7 },
        { { VK_MENU }, false, true, 8 },
        { { VK_MENU }, true, true, 9 },
        { { VK_MENU }, true, false, 9 },
        { { VK_SHIFT }, false, true, 10 },
        { { VK_SHIFT }, true, true, 10 },
        { { VK_SHIFT }, false, false, 0 },
        { { 'A' }, false, true, 11 },
        { { 'A', VK_SHIFT }, false, true, 0 },
        { { VK_CONTROL }, false, true, 0 },
        { { VK_CONTROL, VK_MENU, VK_SPACE, VK_SHIFT }, false, true, 0 },
        { { VK_NONCONVERT, VK_SPACE }, false, true, 0 },
    };
    // A new sequence for each row, as keys from the row before would otherwise still count as
    // held.
    for (const Case& c : cases) {
        CKeySequence keys;
        for (uint16_t k : c.held)
            keys.KeyDown(k);
        EXPECT_EQ(CMangaEvent::KeyModeFor(CMangaKeyState(&keys), c.stampTool, c.overView), c.mode)
            << c.held.size() << " keys, stamp " << c.stampTool << ", over view " << c.overView;
    }
}

TEST(CMangaEvent, HandModesEngageAtTheirPointAndDisengageOnLeaving)
{
    CMangaEvent handler;
    handler.SetKeyMode(CMangaEvent::kKeyHandMove, 10, 20);
    EXPECT_TRUE(handler.PanKeyActive());
    EXPECT_EQ(handler.KeyDragAnchor().x, 10);
    handler.SetKeyMode(CMangaEvent::kKeyHandMove, 99, 99); // still held: the anchor stays
    EXPECT_EQ(handler.KeyDragAnchor().y, 20);
    // Going straight from one hand mode to another ends the first and takes a fresh anchor: x
    // moves from 10 to 30 with no kKeyNone between them.
    handler.SetKeyMode(CMangaEvent::kKeyHandRotate, 30, 40);
    EXPECT_FALSE(handler.PanKeyActive());
    EXPECT_TRUE(handler.RotateKeyActive());
    EXPECT_EQ(handler.KeyDragAnchor().x, 30);
    handler.SetKeyMode(CMangaEvent::kKeyNone, 0, 0);
    EXPECT_FALSE(handler.RotateKeyActive());
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyNone);
}

TEST(CMangaEvent, ResetKeepsOrClearsKeysAndMode)
{
    // No tool state attached: resets touch no stroke (StrokeTest takes a
    // started one back).
    CMangaEvent handler;
    PressKey(handler, VK_SPACE);
    handler.SetKeyMode(CMangaEvent::kKeyHandMove, 5, 5);
    // A press without a view is seen and goes no further.
    EXPECT_TRUE(handler.MouseDown(0, 1, 1).Empty());
    // Without a press on record the later check that Reset clears it would pass for nothing.
    ASSERT_TRUE(handler.PressSeen());
    handler.buttonHeld = handler.Tools().layerMove.movingLayer = true;
    handler.button = 2;
    // Filled so that both vectors own storage; the capacity checks after the reset depend on that.
    handler.clickPoints.assign(3, { 1.0, 2.0 });
    handler.clickScreenPoints.assign(3, { 1.0, 2.0 });
    handler.Tools().layerMove.moveReference = { 4.0, 5.0 };

    // Reset(false) ends the press and the drags but leaves the key history and keyMode. The two
    // can then differ: keyMode still says kKeyHandMove while PanKeyActive() is already false.
    handler.Reset(false);
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyHandMove);
    EXPECT_TRUE(handler.Keys().IsOnlyKeyDown(VK_SPACE));
    EXPECT_EQ(handler.Keys().Position(), 1);
    EXPECT_FALSE(handler.PressSeen() || handler.buttonHeld || handler.Tools().layerMove.movingLayer);
    EXPECT_FALSE(handler.PanKeyActive());
    EXPECT_EQ(handler.button, 0);
    EXPECT_TRUE(handler.clickPoints.empty());
    // Clearing a vector keeps its capacity, so zero here shows that the storage itself was given
    // back.
    EXPECT_EQ(handler.clickPoints.capacity(), 0u);
    EXPECT_EQ(handler.clickScreenPoints.capacity(), 0u);
    EXPECT_EQ(handler.Tools().layerMove.moveReference.x, 0.0);

    // Reset(true) also forgets the keys: the history position goes from 1 to 0 and the mode
    // returns to kKeyNone.
    handler.Reset(true);
    EXPECT_EQ(handler.keyMode, CMangaEvent::kKeyNone);
    EXPECT_TRUE(handler.IsKeyboardIdle());
    EXPECT_EQ(handler.Keys().Position(), 0);
}

TEST(CMangaEvent, StartsIdleWithTheDocumentedDefaults)
{
    CMangaEvent handler;
    EXPECT_TRUE(handler.IsKeyboardIdle());
    EXPECT_TRUE(CMangaEvent::kFlushSmoothingTail);
    EXPECT_EQ(handler.control, nullptr);
    EXPECT_EQ(handler.anchor.insertAfter, -1);
    EXPECT_EQ(handler.transformHit.handle, -1);
    EXPECT_EQ(handler.transformHit.part, -1);
    EXPECT_FALSE(handler.anchor.IsDragging());
}

// The handler has just a tool state attached here, which is enough for Reset to reach the stroke.
// The window value of 3 is set beforehand to tell settings, which stay, from collected points,
// which go.
TEST(CMangaEvent, ResetDropsTheLiveStrokeOfTheToolState)
{
    CMangaControl control;
    control.stroke.window = 3;
    TStrokePoint sample;
    sample.x = 5.0;
    control.stroke.AddPoint(sample, 1.0, true, true);
    ASSERT_FALSE(control.stroke.points.empty());
    CMangaEvent handler;
    handler.Attach(nullptr, nullptr, nullptr, &control, nullptr, nullptr);
    handler.Reset(false);
    EXPECT_TRUE(control.stroke.points.empty());
    EXPECT_EQ(control.stroke.window, 3); // settings stay
}

TEST(CMangaEvent, KeyQueriesAndSelectionCombineMode)
{
    struct Case {
        std::vector<uint16_t> held;
        int combine;
        bool ctrlOnly, modifierOnly;
    };
    // Shift gives 1 and Ctrl gives 2, but both together give 0, as does Shift with a letter.
    // IsModifierOnly is true for no keys at all, so it means that nothing but Shift or Ctrl is
    // held, not that one of them is.
    const Case cases[] = {
        { {}, 0, false, true },
        { { VK_SHIFT }, 1, false, true },
        { { VK_CONTROL }, 2, true, true },
        { { VK_SHIFT, VK_CONTROL }, 0, false, true },
        { { VK_SHIFT, 'A' }, 0, false, false },
    };
    for (const Case& c : cases) {
        CMangaEvent handler;
        for (uint16_t k : c.held)
            PressKey(handler, k);
        EXPECT_EQ(handler.SelectionCombineMode(), c.combine) << c.held.size();
        EXPECT_EQ(handler.IsCtrlOnly(), c.ctrlOnly) << c.held.size();
        EXPECT_EQ(handler.IsModifierOnly(), c.modifierOnly) << c.held.size();
        // Each case has its own handler, but PressKey also marked the shared key table, which
        // would carry the keys into the next case.
        ClearKeyState();
    }
}

// The third argument is a drag distance that scales the current zoom by (100 - distance) / 100.
// From 1.0, a distance of 10 gives 0.9, and -100 then doubles that to 1.8. A distance of 100 gives
// 0, which is raised to the first zoom step so that the zoom stays above zero.
TEST(CMangaEvent, NaviZoomAtScalesTheZoomWithinTheSteps)
{
    test::FakeViewDocument page(1000, 800, true);
    CMangaView view;
    view.SetDocument(&page);
    view.SetViewSize(400, 300);
    CMangaEvent handler;
    handler.Attach(&view, nullptr, nullptr, nullptr, nullptr, nullptr);
    view.Info().SetZoom(1.0);

    // A distance of 0 leaves the zoom alone and just centres the view: window point (200, 150),
    // the middle of the 400 x 300 view, then shows document point (500, 400).
    handler.NaviZoomAt(500, 400, 0);
    EXPECT_DOUBLE_EQ(view.Info().Zoom(), 1.0);
    const DPoint centre = view.ScreenToDoc(200, 150);
    EXPECT_NEAR(centre.x, 500, 1e-9);
    EXPECT_NEAR(centre.y, 400, 1e-9);

    handler.NaviZoomAt(100, 100, 10);
    EXPECT_DOUBLE_EQ(view.Info().Zoom(), 0.9);
    handler.NaviZoomAt(100, 100, -100); // dragging up doubles it
    EXPECT_DOUBLE_EQ(view.Info().Zoom(), 1.8);

    handler.NaviZoomAt(100, 100, 100); // zoom 0 is held to the smallest step
    EXPECT_DOUBLE_EQ(view.Info().Zoom(), view.Info().GetZoomStep(0));
    EXPECT_GT(view.Info().Zoom(), 0.0);
}

using test::FrameCounter;

// The frame count is checked as a running total. The zoom shows one frame, and leaving a hand mode
// adds another only if a button is held at that moment, so entering either mode must add none.
TEST(CMangaEvent, ZoomAtAndLeavingAHandDragShowAFrame)
{
    test::FakeViewDocument page(1000, 800, false);
    CMangaView view;
    view.SetDocument(&page);
    view.SetViewSize(400, 300);
    CMangaEvent handler;
    handler.Attach(&view, nullptr, nullptr, nullptr, nullptr, nullptr);
    FrameCounter window;
    handler.window = &window;
    handler.NaviZoomAt(500, 400, 10);
    EXPECT_EQ(window.frames, 1);
    handler.SetKeyMode(CMangaEvent::kKeyHandMove, 5, 5);
    handler.SetKeyMode(CMangaEvent::kKeyNone, 0, 0);
    EXPECT_EQ(window.frames, 1); // no button held: nothing to redraw
    handler.SetKeyMode(CMangaEvent::kKeyHandRotate, 5, 5);
    handler.buttonHeld = true;
    handler.SetKeyMode(CMangaEvent::kKeyNone, 0, 0);
    EXPECT_EQ(window.frames, 2);
}

// Covers a navigator drag from scrolling to its end, which has to show the full frame still owed
// and put the view offset on whole pixels.
TEST(CMangaEvent, NavigatorScrollCentresAndItsDragEndSnapsAndRedraws)
{
    test::FakeViewDocument page(1000, 800, false);
    CMangaView view;
    view.SetDocument(&page);
    view.SetViewSize(400, 300);
    CMangaEvent handler;
    FrameCounter window;
    handler.NaviScrollTo(10, 10, true); // no view yet: nothing
    handler.NaviDragEnd();
    handler.Attach(&view, nullptr, nullptr, nullptr, nullptr, nullptr);
    handler.window = &window;
    EXPECT_EQ(handler.NaviView(), &view);

    handler.NaviScrollTo(300, 200, false);
    EXPECT_EQ(window.frames, 1);
    // The centre may be up to one unit off here, unlike in the zoom test, which asks for 1e-9.
    const DPoint centre = view.GetCenterDocPoint();
    EXPECT_NEAR(centre.x, 300, 1.0);
    EXPECT_NEAR(centre.y, 200, 1.0);

    // Zoom below 1 and fractional offsets give the end of the drag something to snap; with whole
    // offsets the last two checks would hold without it.
    view.Info().SetZoom(0.5);
    view.Info().SetOffset(10.25, 20.75);
    // Space's first press shows a quick frame and owes the full one.
    SetKeyDown(VK_SPACE, true);
    handler.KeyDown(VK_SPACE);
    ClearKeyState();
    ASSERT_TRUE(handler.ViewDragStarted());
    // Counted after the key press, so that the test asks for exactly one more frame from the drag
    // end, however many came before.
    const int quick = window.frames;
    handler.NaviDragEnd();
    EXPECT_EQ(window.frames, quick + 1);
    EXPECT_FALSE(handler.ViewDragStarted());
    EXPECT_EQ(view.Info().OffsetX(), std::trunc(view.Info().OffsetX())); // whole below 100 %
    EXPECT_EQ(view.Info().OffsetY(), std::trunc(view.Info().OffsetY()));
}

} // namespace
} // namespace kiln
