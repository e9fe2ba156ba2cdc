// Which cursor the canvas shows: it tells in advance what a press would do.
#include "input/CMangaEvent.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "input/CMangaKeyState.h"
#include "platform/CTablet.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

// True only where a press would start a new text: an existing text object under the point makes it
// false. The index found is not needed.
bool CToolContext::CanPlaceText(int32_t x, int32_t y) const
{
    if (!CurrentTool().Traits(*this).placesText || !IsKeyboardIdle())
        return false;
    const CMangaLayer* layer = ActiveLayer();
    if (!layer || layer->prop.locked)
        return false;
    int32_t index = -1;
    return !vectorTools.TextObjectAt(*this, x, y, index);
}

// Each later test overwrites the cursor chosen before it, so the order of the blocks is their
// priority, lowest first. Moving a block changes which cursor wins when several conditions hold.
uint8_t CMangaEvent::GetCursorId() const
{
    const CMangaAlign& guide = Guide();
    CMangaLayer* layer = ActiveLayer();
    if (!layer || !toolMode || !view)
        return kCursorArrow;
    const CInputTool& current = CurrentTool();
    const TToolTraits traits = current.Traits(*this);
    const CMangaKeyState& keys = *keyState;
    const bool quickMask = InQuickMask();
    const bool vector = layer->IsVector();
    const bool strokeTool = traits.drawsStrokes;
    TCursorId id = kCursorArrow;

    // The stroke cursors: the brush tools', and every tool's in quick-mask
    // mode, where a drag paints the mask.
    bool brushFamily = current.StrokeCursor(*this, id);
    // Replaces whatever the tool chose, and sets brushFamily so that the checks below also run for
    // tools that are not brushes.
    if (quickMask) {
        const CMangaEngine* engine = Engine();
        id = engine->system->quickMaskMode == 1 ? kCursorEraser : kCursorBrush;
        brushFamily = true;
    }
    if (strokeTool || quickMask) {
        if (keys.IsZOnly())
            id = kCursorBrushStraight;
        // Strokes are refused on a vector layer, except in quick-mask mode, where they go to the
        // mask and not to the layer.
        if (vector && !quickMask)
            id = kCursorForbidden;
    }
    if (brushFamily && !guide.placing) {
        if (buttonHeld && button == 1)
            id = kCursorEraser;
        // Overrides the eraser cursor set for the held button just above.
        if (guide.snapMode != kSnapNone)
            id = kCursorBrushGuide;
        if (!quickMask && keyMode == kKeyStraightLine)
            id = vector ? kCursorForbidden : kCursorBrushStraight;
        // A selection value of zero under the cursor means that a stroke would leave no mark
        // there.
        if (SelectionValueAtCursor() == 0)
            id = kCursorBrushDisabled;
        if (layer->kind == TLayerKind::Bits32 && layer->prop.protectAlpha) {
            // Subtracting the layer's offset turns document coordinates into layer pixels:
            // document x 120 on a layer at offset 100 reads pixel 20. The top byte is alpha, and
            // with alpha protected a fully transparent pixel takes no paint.
            const uint32_t p = layer->pixels32.GetPixel(
                TruncCoord(cursorDoc.x) - layer->prop.ofsx, TruncCoord(cursorDoc.y) - layer->prop.ofsy);
            if ((p >> 24) == 0)
                id = kCursorBrushDisabled;
        }
        if (!BrushFitsLayer())
            id = kCursorForbidden;
    }
    if (panKeyActive)
        id = kCursorHandMove;
    if (rotateKeyActive)
        id = kCursorHandRotate;

    // The tool receives the cursor chosen so far and may keep or replace it; the tests below can
    // still override its answer.
    id = current.Cursor(*this, id);

    if (traits.editsLayer && (!layer->prop.visible || layer->prop.locked))
        id = kCursorForbidden;
    if (TransformPreviewOn()) {
        switch (transformHit.part) {
        case 0:
            // Handles 1 and 5 scale in y, 3 and 7 in x; the others keep the move cursor.
            id = kCursorPathMove;
            if (transformHit.handle == 1 || transformHit.handle == 5)
                id = kCursorPathScaleY;
            if (transformHit.handle == 3 || transformHit.handle == 7)
                id = kCursorPathScaleX;
            break;
        case 1:
            id = kCursorMove;
            break;
        case 2:
            id = kCursorRotate;
            break;
        default:
            id = kCursorForbidden;
            break;
        }
    }
    // A tool that uses this chord itself keeps its own cursor, as with Alt alone below.
    if (keys.IsCtrlAltOnly() && !traits.ownsCtrlAlt)
        id = kCursorCross;
    if (keys.IsAOnly())
        id = kCursorLayerPick;
    if (!traits.ownsAlt && keys.IsAltOnly())
        id = kCursorPicker;

    if (!guide.placing && guide.snapMode == kSnapCurve) {
        double distance = 0.0;
        // -1 means that no curve guide is near enough to follow, so a stroke would not start.
        if (brushFamily && FindNearCurveGuide(distance) == -1)
            id = kCursorBrushDisabled;
        const CVector2<double> w = RulerScreenPoint(cursorDoc.x, cursorDoc.y);
        const int32_t wx = TruncCoord(w.x), wy = TruncCoord(w.y);
        if (guide.stripRect.Contains(wx, wy)) {
            const auto& b = guide.iconRects;
            // The strip's tests run in turn and the last match wins: right of box 2 gives the move
            // cursor, then the first three boxes give the arrow and box 3 the rotate cursor.
            if (wx >= b[2].x + b[2].width)
                id = kCursorMove;
            if (b[0].Contains(wx, wy) || b[1].Contains(wx, wy) || b[2].Contains(wx, wy))
                id = kCursorArrow;
            if (b[3].Contains(wx, wy))
                id = kCursorRotate;
        }
        if (FindCurveGuidePoint() != -1)
            id = kCursorPathVertex;
    }

    // The view chords come after the tool and guide tests, so they win over both; only the busy
    // cursor outranks them.
    if (keys.IsSpaceOnly())
        id = kCursorHandMove;
    if (keys.IsHandRotateKey())
        id = kCursorHandRotate;
    if (keys.IsCtrlSpaceOnly())
        id = kCursorZoomIn;
    if (keys.IsCtrlAltSpaceOnly())
        id = kCursorZoomOut;
    if (IsEngineBusy(Engine()->system))
        id = kCursorBusy;
    return id;
}

} // namespace kiln
