// Which cursor the canvas shows: it tells in advance what a press would do.
#include "input/CMangaEvent.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/EngineBusy.h"
#include "input/CMangaControl.h"
#include "input/CMangaKeyState.h"
#include "input/IToolCommands.h"
#include "input/TMangaToolMode.h"
#include "platform/CTablet.h"
#include "platform/KeyState.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

// The selection cursors come in threes: plain, with Shift (add), with Ctrl
// (subtract).
uint8_t Combined(uint8_t plain, const CMangaKeyState& keys)
{
    if (keys.IsShiftOnly())
        return plain + 1;
    if (keys.IsCtrlOnly())
        return plain + 2;
    return plain;
}

} // namespace

bool CMangaEvent::CanPlaceText(int32_t x, int32_t y) const
{
    if (!toolMode || !toolMode->IsTextTool() || !IsKeyboardIdle())
        return false;
    const CMangaLayer* layer = ActiveLayer();
    if (!layer || layer->prop.locked)
        return false;
    int32_t index = -1;
    return !(vectorTools && vectorTools->TextObjectAt(*this, x, y, index));
}

uint8_t CMangaEvent::GetCursorId() const
{
    CMangaLayer* layer = ActiveLayer();
    if (!layer || !toolMode || !view)
        return 0;
    const TMangaToolMode& tool = *toolMode;
    const CMangaKeyState& keys = *keyState;
    const bool quickMask = InQuickMask();
    const bool vector = layer->IsVector();
    const bool kind0 = tool.kind == TMangaToolMode::kBrush;
    const bool stamp = kind0 && tool.brushMode == 2;
    uint8_t id = 0;
    bool brushFamily = false;

    if (kind0 && (tool.brushMode == 0 || tool.brushMode == 1)) {
        id = 1;
        brushFamily = true;
        if (tablet && tablet->open && tablet->altitude < 0.0)
            id = 10;
    }
    if (kind0 && tool.brushMode == 3) {
        id = 10;
        brushFamily = true;
    }
    if (stamp) {
        id = 22;
        if (keys.IsAltOnly())
            id = 23;
        if (control && control->stampMode == 1)
            id = 58;
        brushFamily = true;
    }
    if (quickMask) {
        const CMangaEngine* engine = Engine();
        id = engine->system->quickMaskMode == 1 ? 10 : 1;
        brushFamily = true;
    }
    if (kind0 || quickMask) {
        if (keys.IsZOnly())
            id = 32;
        if (vector && !quickMask)
            id = 21;
    }
    if (brushFamily && !guide.editing) {
        if (buttonHeld && button == 1)
            id = 10;
        if (guide.snapMode != 0)
            id = 29;
        if (!quickMask && keyMode == kKeyStraightLine)
            id = vector ? 21 : 32;
        if (SelectionValueAtCursor() == 0)
            id = 27;
        if (layer->kind == TLayerKind::Bits32 && layer->prop.protectAlpha) {
            const uint32_t p = layer->pixels32.GetPixel(
                TruncCoord(cursorDoc.x) - layer->prop.ofsx, TruncCoord(cursorDoc.y) - layer->prop.ofsy);
            if ((p >> 24) == 0)
                id = 27;
        }
        if (!BrushFitsLayer())
            id = 21;
    }

    if (tool.IsHand() || panKeyActive)
        id = 3;
    if (tool.IsRotateView() || rotateKeyActive)
        id = 59;
    if (tool.IsZoomIn())
        id = 6;
    if (tool.IsZoomOut())
        id = 7;
    if (tool.IsRuler())
        id = 20;
    if (tool.IsEyedropper())
        id = CursorInCanvas() ? 19 : 21;

    if (tool.kind == TMangaToolMode::kMoveLayer) {
        if (tool.IsMove()) {
            id = 21;
            if (layer->IsMovable()) {
                id = layer->group != -1 ? 64 : 2;
                if (!vector && CursorInSelection())
                    id = IsKeyDown(VK_CONTROL) ? 34 : 33;
            }
        } else if (tool.IsRotateLayer()) {
            id = 21;
            if (vector && !layer->prop.locked && layer->HasSelectedPointVector())
                id = 4;
        }
    }

    if (tool.kind == TMangaToolMode::kFill) {
        if (tool.IsBucket()) {
            id = 18;
            if (!IsKeyDown(VK_CONTROL) && BucketProbeOnBlack())
                id = 21;
        } else {
            id = 8;
        }
        if (!ShapeToolUsable())
            id = 21;
    }
    if (tool.IsGradation())
        id = vector ? 21 : 30;
    if (tool.IsTextTool()) {
        id = 57;
        if (!CanPlaceText(TruncCoord(cursorDoc.x), TruncCoord(cursorDoc.y)))
            id = view->Info().IsTransformed() ? 21 : 2;
        if (!vector)
            id = 21;
    }
    if (!stamp && keys.IsAltOnly() && (kind0 || tool.kind == TMangaToolMode::kFill))
        id = 19;

    if (tool.kind == TMangaToolMode::kObject) {
        if (vector) {
            id = 46;
            const CMangaVector* object = layer->vectors.objects.Get(layer->vectors.objects.GetCurrentIndex());
            if (object) {
                const TMangaVectorKind k = object->prop.kind;
                const bool box = object->prop.IsBoxBased();
                const bool strokeObject = k == TMangaVectorKind::Stroke;
                if (anchor.overSegment) {
                    if (tool.IsPathAddVertex() || keys.IsShiftOnly())
                        id = 53;
                    if (box)
                        id = 21;
                } else if (anchor.overVertex) {
                    id = 52;
                    if (tool.IsPathDeleteVertex())
                        // Objects with anchors are the point-based ones.
                        id = object->prop.IsPointBased() ? 54 : 21;
                    if (tool.IsPathDeform())
                        id = (strokeObject || k == TMangaVectorKind::Line) ? 52 : 21;
                    if (tool.IsPathWidth())
                        id = strokeObject ? 50 : 21;
                    if (keys.IsCtrlOnly())
                        id = box ? 21 : 54;
                    if (keys.IsCtrlAltOnly() && strokeObject)
                        id = 50;
                    if (box
                        && (tool.IsPathAddVertex() || tool.IsPathDeleteVertex() || tool.IsPathDeform()
                            || tool.IsPathWidth()))
                        id = 21;
                    if (k == TMangaVectorKind::Text || k == TMangaVectorKind::Image)
                        id = 21;
                } else if (anchor.overObject) {
                    id = 2;
                } else if (keys.IsShiftOnly()) {
                    id = 48;
                } else if (keys.IsCtrlOnly()) {
                    id = 49;
                }
            }
            if (view->Info().IsTransformed())
                id = 21;
        } else {
            id = 21;
        }
    }

    const bool inCanvas = CursorInCanvas();
    if (tool.IsSelectRect())
        id = Combined(12, keys);
    if (tool.IsSelectEllipse())
        id = Combined(43, keys);
    if (tool.IsSelectPolygon())
        id = Combined(40, keys);
    if (tool.IsSelectWand())
        id = inCanvas ? Combined(15, keys) : 21;
    if (tool.IsSelectLasso())
        id = Combined(37, keys);
    if (tool.IsSelectRange())
        id = inCanvas ? Combined(24, keys) : 21;
    if (tool.kind == TMangaToolMode::kSelect && !quickMask && keys.IsNoModifierCombo() && CursorInSelection())
        id = 28;

    if (tool.EditsLayer() && (!layer->prop.visible || layer->prop.locked))
        id = 21;
    if (tool.IsKind2Sub1())
        id = 21;
    if (TransformPreviewOn()) {
        switch (transformHit.part) {
        case 0:
            id = 47;
            if (transformHit.handle == 1 || transformHit.handle == 5)
                id = 56;
            if (transformHit.handle == 3 || transformHit.handle == 7)
                id = 55;
            break;
        case 1:
            id = 2;
            break;
        case 2:
            id = 4;
            break;
        default:
            id = 21;
            break;
        }
    }
    if (keys.IsCtrlAltOnly() && tool.kind != TMangaToolMode::kObject)
        id = 8;
    if (keys.IsAOnly())
        id = 35;
    if (!stamp && keys.IsAltOnly())
        id = 19;

    if (!guide.editing && guide.snapMode == 6) {
        double distance = 0.0;
        if (brushFamily && FindNearCurveGuide(distance) == -1)
            id = 27;
        const CVector2<double> w = RulerScreenPoint(cursorDoc.x, cursorDoc.y);
        const int32_t wx = TruncCoord(w.x), wy = TruncCoord(w.y);
        if (guide.panel.Contains(wx, wy)) {
            const auto& b = guide.panelButtons;
            if (wx >= b[2].x + b[2].width)
                id = 2;
            if (b[0].Contains(wx, wy) || b[1].Contains(wx, wy) || b[2].Contains(wx, wy))
                id = 0;
            if (b[3].Contains(wx, wy))
                id = 4;
        }
        if (FindCurveGuidePoint() != -1)
            id = 52;
    }

    if (keys.IsSpaceOnly())
        id = 3;
    if (keys.IsHandRotateKey())
        id = 59;
    if (keys.IsCtrlSpaceOnly())
        id = 6;
    if (keys.IsCtrlAltSpaceOnly())
        id = 7;
    if (IsEngineBusy())
        id = 36;
    return id;
}

} // namespace kiln
