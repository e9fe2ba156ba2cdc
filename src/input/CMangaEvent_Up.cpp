// The release and the double-click: they end what the press started. The
// stroke ends, the current tool commits its band (each command records its
// own undo step), the view drags get their full frame, and every drag flag
// is cleared, whether a command ran or not.
#include "input/CMangaEvent.h"

#include <algorithm>
#include <cmath>

#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/SquareConstrainDelta.h"
#include "engine/TUndoData.h"
#include "input/CMangaKeyState.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

// The brush's size back in the brush control and on the brush panel's
// thumbnails.
TChange BrushSizeEnded()
{
    TChange change;
    change.brushLists = true;
    change.brushSize = true;
    return change;
}

} // namespace

TShapeBox CToolContext::ReleaseBox() const
{
    bool square = false, centre = false;
    BoxDragModes(square, centre);
    const double zoom = view->Info().Zoom();
    TShapeBox box;
    CVector2<double> origin = pressSnapDoc;
    double w = cursorSnapDoc.x - origin.x, h = cursorSnapDoc.y - origin.y;
    double sdx = cursorSnapScreen.x - pressSnapScreen.x, sdy = cursorSnapScreen.y - pressSnapScreen.y;
    if (square) {
        SquareConstrainDelta(w, h);
        SquareConstrainDelta(sdx, sdy);
    }
    double sw = std::fabs(sdx) / zoom, sh = std::fabs(sdy) / zoom;
    // In a turned view the box is the one seen on screen, centred under
    // the band's centre.
    if (view->Info().Rotation() != 0.0) {
        const DPoint c = view->ScreenToDoc(pressSnapScreen.x + sdx / 2.0, pressSnapScreen.y + sdy / 2.0);
        origin = { c.x - sw / 2.0, c.y - sh / 2.0 };
        w = sw;
        h = sh;
    }
    if (centre) {
        sw *= 2.0;
        sh *= 2.0;
        origin = { pressSnapDoc.x - sw / 2.0, pressSnapDoc.y - sh / 2.0 };
        w = sw;
        h = sh;
    }
    box.x = origin.x;
    box.y = origin.y;
    box.w = w;
    box.h = h;
    box.sw = sw;
    box.sh = sh;
    return box;
}

TChange CToolContext::CommitClickShape()
{
    if (clickPoints.empty())
        return {};
    {
        const WaitCursorScope wait;
        CurrentTool().CommitClickPoints(*this);
    }
    ClearClickPoints();
    if (view)
        view->Redraw(window, true, false, false);
    return ActiveLayerDrawn(Engine(), true);
}

TChange CMangaEvent::MouseUp(uint8_t /*releaseButton*/, int32_t x, int32_t y)
{
    TChange flags;
    CMangaAlign& guide = Guide();
    largeDab = false;
    const bool guidePointDrag = guide.pointDrag;
    // The curve ruler's drags end where they are.
    if ((guide.curveDrag || guide.rotateDrag) && view) {
        guide.curveDrag = guide.rotateDrag = false;
        // The next turn counts from its own press.
        curveTurn = 0.0;
        guide.basePoints = guide.curvePoints;
        view->Redraw(window, true, false, false);
    }
    guide.pointDrag = false;
    guide.pointDragIndex = -1;
    const bool building = guide.ellipseDrag;
    guide.ellipseDrag = false;
    if (guide.placing && guide.snapMode == kSnapCurve && IsKeyDown(VK_CONTROL) && view) {
        if (building && MakeEllipseGuide(true)) {
            guide.placing = false;
            guide.curveDrag = false;
            guide.basePoints = guide.curvePoints;
            guide.curveEditTime = GetTickMs();
            guide.pickLock = pickLockKept = true;
        }
        view->Redraw(window, true, false, false);
        flags.toolOptions = true;
    }
    if (!buttonHeld || !view) {
        Reset(false);
        anchor.Reset();
        transformHit.Reset();
        return flags;
    }

    const CMangaLayer* layer = ActiveLayer();
    TToolRelease release;
    release.button = button;
    release.x = x;
    release.y = y;
    release.colour = control ? (button == 1 ? control->GetBackColor() : control->GetForeColor()) : 0xFF000000u;
    release.drawable = InQuickMask() || (layer && layer->prop.visible && !layer->prop.locked);
    const bool normal = !TransformPreviewOn() && button != 2;
    release.mayEdit = release.drawable && normal;
    release.maySelect = normal;
    release.guidePointDrag = guidePointDrag;

    // With tablet samples the pen lift ends the stroke. A stroke whose
    // layer was hidden or locked while it ran ends too: EndStroke takes it
    // back instead of leaving it running into the next press.
    const bool mouseSamples = !(TabletActive() && !UsesMouseSamples());
    if (strokeStarted && mouseSamples) {
        TStrokePoint sample;
        sample.x = x;
        sample.y = y;
        sample.pressure = 1.0;
        sample.altitude = button == 1 ? -1.0 : 0.0;
        sample.time = GetTickMs();
        flags |= EndStroke(sample);
    }

    flags |= CurrentTool().Release(*this, release);

    if (IsPanningView() || IsRotatingView()) {
        if (keys.IsNoKeyDown())
            EndViewDrag();
        flags |= ViewChange();
    }
    if (keyDuringStroke)
        EndViewDrag();

    if (brushSizeDrag) {
        brushSizeDrag = false;
        // A click without a sideways move restores the brush's own size.
        CBrushInfo* brushInfo = control ? control->stroke.GetBrushInfo() : nullptr;
        if (!brushSizeDragMoved && brushInfo)
            brushInfo->size = brushInfo->R;
        flags |= BrushSizeEnded();
        view->Redraw(window, true, false, false);
    }

    if (TransformPreviewOn())
        HitTestTransformHandles(x, y, transformHit);

    if (!zoomDragStepped && (keyMode == kKeyZoomIn || keyMode == kKeyZoomOut)) {
        ZoomStepAt(keyMode == kKeyZoomIn, x, y);
        flags |= ZoomChange();
    }

    anchor.Reset();
    transformHit.Reset();
    CurrentTool().Released(*this, x, y);
    // A key release lost to another window would leave a key mode stuck.
    if (NoListedKeyDown())
        ResetKeyMode();
    buttonHeld = false;
    button = 0;
    keyDuringStroke = false;
    zoomDragStepped = false;
    tools.EndDrags();
    movingSelection = false;
    return flags;
}

TChange CMangaEvent::DoubleClick()
{
    // The press the double-click sends next is not a point of a shape.
    skipNextClickPress = true;
    TChange flags;
    if (CurrentTool().Traits(*this).clicksPoints && IsModifierOnly())
        flags = CommitClickShape();
    CMangaAlign& guide = Guide();
    if (guide.placing && guide.snapMode == kSnapCurve && IsKeyboardIdle() && !IsKeyDown(VK_CONTROL)) {
        guide.placing = false;
        guide.curveDrag = false;
        // Fewer than three points make no curve: the last one stays.
        if (guide.curvePoints.size() < 3) {
            guide.curvePoints = guide.basePoints;
        } else {
            guide.basePoints = guide.curvePoints;
            guide.curveEditTime = GetTickMs();
            guide.pickLock = pickLockKept = false;
        }
        if (view)
            view->Redraw(window, true, false, false);
        flags.toolOptions = true;
    }
    flags |= CurrentTool().DoubleClick(*this);
    if (view && (CurrentTool().Traits(*this).viewDrag == TViewDrag::Rotate || rotateKeyActive)) {
        view->SetRotation(window, 0.0, true, true);
        view->UpdateScrollPosition();
        EndViewDrag();
        rotationResetTime = GetTickMs();
        flags |= ViewChange();
    }
    return flags;
}

} // namespace kiln
