// Key presses and releases of the input handler: the key mode they give,
// the view and undo shortcuts, and the end of the view drags they steer.
#include "input/CMangaEvent.h"

#include <cmath>
#include <numbers>

#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CStrokeTransaction.h"
#include "input/CMangaKeyState.h"
#include "input/IShortcutKeys.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"
#include "view/CViewHooks.h"
#include "view/UndoRedoView.h"

namespace kiln {

namespace {

// A Nonconvert tap shorter than this resets the view rotation.
constexpr uint32_t kRotationTapMs = 200;

// Shortcut actions the handler runs itself.
enum ShortcutAction : int {
    kViewRotRight90 = 35,
    kViewRotLeft90 = 36,
    kViewRotRight15 = 37,
    kViewRotLeft15 = 38,
    kViewRotReset = 39,
    kViewRotMirror = 40,
    kViewZoomIn = 41,
    kViewZoomOut = 42,
    kUndo = 51,
    kRedo = 52,
};

// The current brush is a program brush that draws from a base point.
bool DrawsFromBasePoint(const CMangaControl* control)
{
    const CBrushInfo* current = control ? control->stroke.GetBrushInfo() : nullptr;
    return current && current->type == kBrushProgram && current->useBase;
}

} // namespace

bool CMangaEvent::IsShortcutHeld(int action) const
{
    return shortcuts && shortcuts->IsShortcutPressed(action);
}

uint8_t CMangaEvent::UpdateKeyMode()
{
    const uint8_t mode = KeyModeFor(*keyState, CurrentTool().Traits(*this).ownsAlt, view && view->pointerInside);
    if (mode == keyMode)
        return mode;
    const bool leavingHandDrag = (keyMode == kKeyHandMove || keyMode == kKeyHandRotate) && buttonHeld && view;
    if (leavingHandDrag) {
        // The drag ran on quick frames; the relayout and frame are slow.
        const WaitCursorScope wait;
        SetKeyMode(mode, int32_t(lastScreen.x), int32_t(lastScreen.y));
    } else {
        SetKeyMode(mode, int32_t(lastScreen.x), int32_t(lastScreen.y));
    }
    return keyMode;
}

uint8_t CMangaEvent::ResetKeyMode()
{
    keys.Clear();
    return UpdateKeyMode();
}

bool CMangaEvent::NoMoveDrag() const
{
    return !tools.Any(&CInputTool::MovesLayer) && !movingSelection && !tools.Any(&CInputTool::TurnsLayer)
        && !SelectionMoving();
}

bool CMangaEvent::IsPanningView() const
{
    const TViewDrag drag = CurrentTool().Traits(*this).viewDrag;
    if (!NoMoveDrag() || drag == TViewDrag::Rotate)
        return false;
    return (panKeyActive && keyMode == kKeyHandMove && buttonHeld)
        || (drag == TViewDrag::Pan && buttonHeld && !TransformPreviewOn());
}

bool CMangaEvent::IsRotatingView() const
{
    const TViewDrag drag = CurrentTool().Traits(*this).viewDrag;
    if (!NoMoveDrag() || drag == TViewDrag::Pan)
        return false;
    return (rotateKeyActive && keyMode == kKeyHandRotate && buttonHeld)
        || (drag == TViewDrag::Rotate && buttonHeld && !TransformPreviewOn());
}

void CMangaEvent::EndViewDrag()
{
    if (!view)
        return;
    const WaitCursorScope wait;
    view->Info().SnapOffset();
    if (!view->IsDirectDisplay())
        view->UpdateLayout(true, false, -1);
    view->Redraw(window, true, false, false);
    view->InvalidateMarginBuffer();
    viewDragStarted = false;
}

TChange CMangaEvent::RotateViewStep(uint8_t direction, int step)
{
    if (!view || step <= 0)
        return {};
    const WaitCursorScope wait;
    CMangaViewInfo& info = view->Info();
    const int current = static_cast<int>(std::trunc(info.Rotation() * 180.0 / std::numbers::pi));
    const int rest = current % step;
    if (info.IsMirrored())
        direction = direction ? 0 : 1;
    const int next = direction == 1 ? current - (rest != 0 ? rest : step) : current + step - rest;
    view->SetRotation(window, next * std::numbers::pi / 180.0, true, true);
    view->UpdateScrollRange();
    return ViewChange();
}

TChange CMangaEvent::KeyDown(uint16_t key)
{
    // A key already down is the keyboard's repeat.
    if (!keys.KeyDown(key))
        return {};
    UpdateKeyMode();
    // Ctrl alone shows where a base-point brush would take its base point
    // from; any other key takes the crosshair away.
    if (DrawsFromBasePoint(control)) {
        if (IsCtrlOnly()) {
            DrawBasePointCross();
            scriptCrosshair = true;
        } else if (scriptCrosshair) {
            if (view)
                view->Redraw(window, true, false, false);
            scriptCrosshair = false;
        }
    }
    UpdateStatusText();
    ShowLayerPickText();
    TChange change;
    if (view) {
        const auto zoom = [&](bool in) {
            const WaitCursorScope wait;
            if (in)
                view->ZoomIn(window);
            else
                view->ZoomOut(window);
            change |= ZoomChange();
        };
        if (IsShortcutHeld(kViewZoomIn))
            zoom(true);
        if (IsShortcutHeld(kViewZoomOut))
            zoom(false);
        if (keyState->IsZoomInKeyDown())
            zoom(true);
        if (keyState->IsZoomOutKeyDown())
            zoom(false);
        if (keyState->IsEscapeDown()) {
            CMangaAlign& guide = Guide();
            if (guide.placing) {
                guide.curvePoints = guide.basePoints;
                guide.pickLock = pickLockKept;
                guide.placing = false;
                change.toolOptions = true;
            }
            ClearClickPoints();
            view->Redraw(window, true, false, false);
        }
        constexpr struct {
            int action;
            uint8_t direction;
            int step;
        } kRotations[] = {
            { kViewRotRight90, 1, 90 },
            { kViewRotLeft90, 0, 90 },
            { kViewRotRight15, 1, 15 },
            { kViewRotLeft15, 0, 15 },
        };
        for (const auto& r : kRotations)
            if (IsShortcutHeld(r.action))
                change |= RotateViewStep(r.direction, r.step);
        if (IsShortcutHeld(kViewRotReset)) {
            const WaitCursorScope wait;
            viewDragStarted = false;
            view->ResetRotation(window);
            view->UpdateScrollRange();
            change.view = true;
        }
        if (IsShortcutHeld(kViewRotMirror)) {
            const WaitCursorScope wait;
            viewDragStarted = false;
            view->InvalidateMarginBuffer();
            view->FlipHorizontal(window);
            view->UpdateScrollRange();
            change.view = true;
        }
        CMangaEngine* engine = Engine();
        for (const int mode : { 0, 1 }) {
            if (engine && undo && IsShortcutHeld(mode == 0 ? kUndo : kRedo)) {
                const WaitCursorScope wait;
                change |= ExecuteUndoRedo(mode, window, *engine, *view, *undo);
            }
        }
        // The first Space of a pan shows a quick frame from the scroll
        // cache; the drag's end brings the full one.
        if (IsKeyDown(VK_SPACE) && !viewDragStarted) {
            const WaitCursorScope wait;
            view->Redraw(window, true, true, true);
            viewDragStarted = true;
        }
    }
    if (strokeStarted)
        keyDuringStroke = true;
    CurrentTool().KeyPressed(*this);
    if (view
        && ((buttonHeld && CurrentTool().Traits(*this).redrawsDragOnKey) || TransformPreviewOn() || anchor.movingObject
            || RadialPlacing()))
        view->Redraw(window, true, false, false);
    return change;
}

TChange CMangaEvent::KeyUp(uint16_t key)
{
    if (DrawsFromBasePoint(control)) {
        if (scriptCrosshair && view)
            view->Redraw(window, true, false, false);
        scriptCrosshair = false;
    }
    if (!keys.KeyUp(key))
        return {};
    TChange change;
    hintText.clear();
    // The edge brush's coverage was kept for the next stroke while Ctrl was
    // held; once Ctrl is up between strokes it is let go.
    if (edgeContinue && !strokeStarted && !IsKeyDown(VK_CONTROL)) {
        if (CMangaEngine* engine = Engine())
            CStrokeTransaction(*engine, InQuickMask(), CStrokeTransaction::TSettle::ByArea).ClearMasks();
        edgeContinue = false;
    }
    uint32_t held = 0;
    if (view && keys.IsKeyTap(VK_NONCONVERT, held) && held < kRotationTapMs) {
        view->SetRotation(window, 0.0, true, true);
        view->UpdateScrollRange();
        change.view = true;
    }
    if (viewDragStarted && !IsKeyDown(VK_SPACE))
        EndViewDrag();
    if (keyMode == kKeyHandRotate)
        EndViewDrag();
    // Letting go of Ctrl abandons a curve being built with it.
    CMangaAlign& guide = Guide();
    if (guide.snapMode == kSnapCurve && guide.ellipseDrag) {
        guide.curvePoints.clear();
        guide.ellipseDrag = false;
        if (view)
            view->Redraw(window, true, false, false);
    }
    if (view
        && ((buttonHeld && CurrentTool().Traits(*this).redrawsDragOnKey) || TransformPreviewOn() || anchor.movingObject
            || RadialPlacing()))
        view->Redraw(window, true, false, false);
    UpdateKeyMode();
    UpdateStatusText();
    ShowLayerPickText();
    // A release lost to another window would keep a key held here.
    if (NoListedKeyDown())
        ResetKeyMode();
    if (view)
        view->BlitToWindow(window);
    return change;
}

TChange CMangaEvent::TimerPoll()
{
    return {};
}

} // namespace kiln
