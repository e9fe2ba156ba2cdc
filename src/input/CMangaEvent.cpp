/*
 * Sets up and resets the input handler, and turns the held keys into a key mode. The constructor
 * runs a full Reset before Attach has supplied the view and the other objects, so Reset has to
 * work without them. Reset drops the stroke and the press, then calls ResetModes for the drags
 * and, if asked, the keys. KeyModeFor only works out a mode; SetKeyMode enters it and engages or
 * releases the hand drags.
 */
#include "input/CMangaEvent.h"

#include "brush/BrushScriptHost.h"
#include "image/NoiseImage.h"
#include "input/CMangaKeyState.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

CMangaEvent::CMangaEvent()
    : CMangaEvent(NoBrushScripts())
{
}

CMangaEvent::CMangaEvent(IBrushScriptHost& scripts)
    : brush(scripts)
{
    // Commands reach the running stroke through this pointer; the handler cannot be copied, so it
    // keeps pointing at its own object.
    liveStroke = this;
    anchor.Reset();
    transformHit.Reset();
    Reset(true);
    InitNoiseImage();
}

CMangaEvent::~CMangaEvent() = default;

void CMangaEvent::Attach(CMangaView* view_, TMangaToolMode* toolMode_, CMangaUndo* undo_, CMangaControl* control_,
    CTablet* tablet_, CStrokeAnalyzer* strokeAnalyzer_)
{
    view = view_;
    toolMode = toolMode_;
    undo = undo_;
    control = control_;
    tablet = tablet_;
    strokeAnalyzer = strokeAnalyzer_;
}

void CMangaEvent::Reset(bool clearKeys)
{
    // A stroke cut off here (a window or application switch, a lost
    // release) is taken back rather than left on the layer without undo.
    AbandonStroke();
    pressSeen = false;
    buttonHeld = false;
    button = 0;
    tools.Reset();
    strokeStarted = false;
    edgeContinue = false;
    ClearClickPoints();
    skipNextClickPress = false;
    ResetModes(clearKeys);
}

void CMangaEvent::ResetModes(bool clearKeys)
{
    panKeyActive = false;
    rotateKeyActive = false;
    tools.ResetModes();
    movingSelection = false;
    brushSizeDrag = false;
    brushSizeDragMoved = false;
    // History and mode are cleared together, since the mode is derived from the keys held.
    if (clearKeys) {
        keyMode = kKeyNone;
        keys.Clear();
    }
}

bool CMangaEvent::IsCtrlOnly() const
{
    return keys.IsOnlyKeyDown(VK_CONTROL);
}

uint8_t CMangaEvent::KeyModeFor(const CMangaKeyState& state, bool toolOwnsAlt, bool pointerOverView)
{
    // The key sets never overlap, so the order only matters as written:
    // a later match wins.
    uint8_t mode = kKeyNone;
    if (state.IsSpaceOnly())
        mode = kKeyHandMove;
    if (state.IsHandRotateKey())
        mode = kKeyHandRotate;
    if (state.IsCtrlAltOnly())
        mode = kKeyBrushSize;
    if (state.IsAOnly())
        mode = kKeyLayerPick;
    if (state.IsCtrlSpaceOnly())
        mode = kKeyZoomIn;
    if (state.IsCtrlAltSpaceOnly())
        mode = kKeyZoomOut;
    // Alt gives one of two modes, depending on whether the current tool claims it; each case has
    // its own key test.
    if (toolOwnsAlt ? state.IsAltOnly2() : state.IsAltOnly())
        mode = toolOwnsAlt ? kKeyStampSource : kKeyColorPick;
    if (pointerOverView && state.IsShiftOnly2())
        mode = kKeyStraightLine;
    return mode;
}

void CMangaEvent::SetKeyMode(uint8_t mode, int32_t x, int32_t y)
{
    // A drag of the hand modes showed the scroll cache; leaving it with the
    // button still held needs a real frame.
    const bool leavingHand = (keyMode == kKeyHandMove || keyMode == kKeyHandRotate) && mode != keyMode;
    if (leavingHand && buttonHeld && view) {
        view->UpdateLayout(true, false, -1);
        view->Redraw(window, true, false, false);
    }
    // Going straight from the pan to the turn passes here first: the pan is released, then the
    // block below engages the turn.
    if (mode != kKeyHandMove)
        panKeyActive = false;
    if (mode != kKeyHandRotate)
        rotateKeyActive = false;
    // Only a change of mode sets the anchor, so entering the same mode again during a drag leaves
    // it where the drag began.
    if ((mode == kKeyHandMove || mode == kKeyHandRotate) && mode != keyMode) {
        panKeyActive = mode == kKeyHandMove;
        rotateKeyActive = mode == kKeyHandRotate;
        keyDragAnchorX = x;
        keyDragAnchorY = y;
    }
    // Stored last, because the tests above compare the new mode with the old one.
    keyMode = mode;
}

void CMangaEvent::NaviZoomAt(double x, double y, int32_t steps)
{
    if (!view)
        return;
    CMangaViewInfo& info = view->Info();
    // Positive steps zoom out and negative ones in: 10 gives 0.9 times the zoom, -10 gives 1.1
    // times. The scroll follows, so that it centres the point at the new zoom.
    info.SetZoom(info.Zoom() * (1.0 - 0.01 * steps));
    view->ScrollToPoint(window, x, y, true);
}

} // namespace kiln
