// The pointer move of the input handler: the coordinate pipeline, the live
// stroke's samples, and the view, brush-size and zoom drags the keys and
// the press started.
#include "input/CMangaEvent.h"

#include <cmath>

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {

constexpr double kVelocityKeep = 0.7;
// Moves this close to the last one at low zoom are the hand's or pen's
// jitter.
constexpr double kJitterPixels = 3.0;
constexpr double kJitterZoomBelow = 2.0;
// A rotation drag right after the double-click that reset the rotation
// would undo the reset.
constexpr uint32_t kRotationResetPauseMs = 500;
constexpr int32_t kZoomDragFirstStep = 60;
constexpr int32_t kZoomDragNextStep = 30;

} // namespace

TChange CMangaEvent::MouseMove(uint8_t moveButton, int32_t x, int32_t y)
{
    if (!view)
        return {};
    TChange flags;
    CMangaViewInfo& info = view->Info();
    // Coordinates.
    view->SetPointerPos(x, y);
    const CVector2<double> delta { x - lastScreen.x, y - lastScreen.y };
    screenVelocity = { (screenVelocity.x + delta.x) * kVelocityKeep, (screenVelocity.y + delta.y) * kVelocityKeep };
    const int32_t previousX = int32_t(lastScreen.x), previousY = int32_t(lastScreen.y);
    const DPoint doc = view->ScreenToDoc(x, y);
    cursorDoc = { doc.x, doc.y };
    cursorSnapDoc = cursorDoc;
    vectorTools.SnapPoint(*this, cursorSnapDoc.x, cursorSnapDoc.y);
    lastScreen = { double(x), double(y) };
    const DPoint snapped = view->DocToScreen(cursorSnapDoc.x, cursorSnapDoc.y);
    cursorSnapScreen = { snapped.x, snapped.y };

    // While Ctrl shows a base-point brush's crosshair, the base point
    // follows the pointer; it stays where Ctrl was let go.
    if (scriptCrosshair) {
        const CBrushInfo* current = control ? control->stroke.GetBrushInfo() : nullptr;
        if (current && current->type == kBrushProgram && current->useBase) {
            Guide().baseX = cursorDoc.x;
            Guide().baseY = cursorDoc.y;
            DrawBasePointCross();
            return {};
        }
    }

    if (swallowNextMove) {
        swallowNextMove = false;
        anchor.movingObject = false;
        buttonHeld = false;
        return {};
    }
    UpdateStatusText();
    ShowLayerPickText();
    Guide().cursorPoint = cursorDoc;
    if (PlaceGuide() || DragCurveGuide(x, y, previousX, previousY))
        return flags;
    const bool normal = moveButton != 2 && !TransformPreviewOn();
    if (normal && StrokeToolActive() && buttonHeld && StrokeLayerEditable()) {
        FeedMoveSample(x, y);
        if (strokeStarted)
            return flags;
    }
    ShowBrushCircle();
    if (CurrentTool().Traits(*this).optionsFollowPointer)
        flags |= ToolOptionsChange();

    if (IsPanningView()) {
        info.ScrollByScreenDelta(delta.x, delta.y);
        if (TransformPreviewOn()) {
            view->UpdateLayout(false, false, -1);
            view->Redraw(window, false, false, false);
        } else {
            view->Redraw(window, true, true, false);
        }
        view->UpdateScrollPosition();
    } else if (IsRotatingView() && GetTickMs() - rotationResetTime >= kRotationResetPauseMs) {
        const int32_t cx = view->GetWidth() / 2, cy = view->GetHeight() / 2;
        double change = std::atan2(y - cy, x - cx) - std::atan2(previousY - cy, previousX - cx);
        if (info.IsMirrored())
            change = -change;
        view->RotateBy(window, -change, false);
        view->UpdateScrollPosition();
    }

    CBrushInfo* brushInfo = control ? control->stroke.GetBrushInfo() : nullptr;
    if (brushSizeDrag && brushInfo) {
        const int32_t d = x - brushSizeDragStartX;
        if (d != 0)
            brushSizeDragMoved = true;
        const double r = brushInfo->PressureRadius(1.0);
        double step = d * 0.25 / info.Zoom();
        if (r > 100.0)
            step *= 2.0;
        brushInfo->SetRadius(r + step);
        brushSizeDragStartX = x;
        flags.brushSize = true;
    }

    if ((keyMode == kKeyZoomIn || keyMode == kKeyZoomOut) && buttonHeld) {
        // The press set the anchor (pressX, pressY).
        const int32_t threshold = zoomDragStepped ? kZoomDragNextStep : kZoomDragFirstStep;
        const int32_t dy = y - pressY;
        if (dy < -threshold || dy > threshold) {
            ZoomStepAt(dy > 0, x, y);
            flags |= ZoomChange();
            zoomDragStepped = true;
        }
    }
    if (toolMode)
        CurrentTool().Hover(*this, x, y);
    FollowTransformBox(x, y, previousX, previousY);
    const TToolDrag drag { ScreenDeltaToDoc(previousX, previousY, doc), delta.x, x, previousX };
    if (normal && toolMode)
        CurrentTool().Follow(*this, drag);
    if (normal && buttonHeld && StrokeLayerEditable() && toolMode)
        CurrentTool().Drag(*this, drag);
    if (normal && toolMode)
        DrawMoveBands();
    const TToolTraits traits = CurrentTool().Traits(*this);
    if (toolMode && (traits.picksColour || (keyMode == kKeyColorPick && !traits.ownsAlt)))
        ShowColorText();
    // The rulers' pointer marks follow the pointer.
    if (!strokeStarted)
        view->PresentRulers(window);
    return flags;
}

CVector2<double> CMangaEvent::ScreenDeltaToDoc(int32_t previousX, int32_t previousY, const CVector2<double>& doc) const
{
    // The view's map is affine: the difference of two mapped points is the
    // delta scaled, mirrored and turned as the view shows the page.
    const DPoint before = view->ScreenToDoc(previousX, previousY);
    return { doc.x - before.x, doc.y - before.y };
}

void CMangaEvent::ZoomStepAt(bool in, int32_t x, int32_t y)
{
    {
        const WaitCursorScope wait;
        if (in)
            view->ZoomIn(window);
        else
            view->ZoomOut(window);
    }
    view->InvalidateMarginBuffer();
    viewDragStarted = false;
    pressX = x;
    pressY = y;
}

void CMangaEvent::ShowBrushCircle()
{
    const CMangaEngine* engine = Engine();
    if (!(engine && engine->system && engine->system->BrushsizeShow) && !brushSizeDrag)
        return;
    const CBrushInfo* brush = control ? control->stroke.GetBrushInfo() : nullptr;
    const bool atRest = CurrentTool().Traits(*this).brushCircleAtRest;
    const bool stampCircle = CurrentTool().ShowsSourceCircle(*this);
    const bool handKey = keyMode == kKeyHandMove || keyMode == kKeyHandRotate;
    const bool shown = brush && !handKey && ((atRest && !buttonHeld) || brushSizeDrag || stampCircle);
    if (!shown) {
        view->SetBrushCursorSize(0);
        return;
    }
    view->SetBrushCursorSize(TruncCoord(brush->PressureRadius(1.0) * view->Info().Zoom()));
    view->DrawBrushCursor(window, IsKeyboardIdle(), stampCircle, brush->cloneOffsetX, brush->cloneOffsetY);
}

void CMangaEvent::DrawMoveBands()
{
    CurrentTool().Move(*this);
}

CVector2<double> CMangaEvent::SteadySample(CVector2<double> p, bool mouseSamples)
{
    // Slow movement at low zoom is averaged with the previous positions,
    // which steadies the jitter of a hand or pen moving a pixel or two.
    const size_t n = control ? control->stroke.points.size() : 0;
    const bool slow = std::hypot(p.x - prevSample1.x, p.y - prevSample1.y) <= kJitterPixels
        && view->Info().Zoom() < kJitterZoomBelow;
    if (slow && mouseSamples && n >= 1)
        p = { (p.x + prevSample1.x) / 2.0, (p.y + prevSample1.y) / 2.0 };
    else if (slow && !mouseSamples && n >= 2)
        p = { (p.x + prevSample1.x + prevSample2.x) / 3.0, (p.y + prevSample1.y + prevSample2.y) / 3.0 };
    prevSample2 = prevSample1;
    prevSample1 = p;
    return p;
}

void CMangaEvent::FeedMoveSample(int32_t x, int32_t y)
{
    const CVector2<double> p = SteadySample({ double(x), double(y) }, UsesMouseSamples());
    AddStrokeSample(button, p.x, p.y, false);
}

} // namespace kiln
