// The move and rotate tools: a drag moves the active layer, its objects or
// its selected pixels, or turns the layer's selected objects.
#include "input/CLayerMoveTool.h"

#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "input/CMangaEvent.h"
#include "input/IToolCommands.h"
#include "input/TMangaToolMode.h"
#include "platform/KeyState.h"
#include "view/CMangaView.h"

namespace kiln {

RefreshFlags CLayerMoveTool::Press(CMangaEvent& ev, const TToolPress& p)
{
    if (!p.canEdit || !p.layer || !ev.IsModifierOnly())
        return 0;
    const TMangaToolMode& tool = *ev.toolMode;
    if (p.layer->IsVector() && ev.vectorTools)
        ev.vectorTools->PressMoveObjects(ev, p.x, p.y);
    if (tool.IsMove()) {
        if (p.insideSelection && !p.layer->IsVector()) {
            // TODO: lifting the selected pixels (the move preview, Ctrl
            // copies) comes with the move commands.
            ev.movingSelection = true;
            ev.view->Redraw(ev.window, true, false, false);
        } else {
            movingLayer = true;
        }
    } else if (tool.IsRotateLayer()) {
        rotatingLayer = true;
    }
    ev.ShowMoveText();
    return 0;
}

RefreshFlags CLayerMoveTool::Release(CMangaEvent& ev, const TToolRelease&)
{
    // TODO: the drags are committed by the move, pixel-move and rotate
    // commands (MoveAndResetOffsets, MoveSelected, RotateLayer) once they
    // exist; until then they end without a change.
    movingLayer = false;
    rotatingLayer = false;
    ev.movingSelection = false;
    return 0;
}

TCursorId CLayerMoveTool::Cursor(const CMangaEvent& ev, TCursorId id) const
{
    const TMangaToolMode& tool = *ev.toolMode;
    const CMangaLayer& layer = *ev.ActiveLayer();
    if (tool.IsMove()) {
        if (!layer.IsMovable())
            return kCursorForbidden;
        if (!layer.IsVector() && ev.CursorInSelection())
            return IsKeyDown(VK_CONTROL) ? kCursorCopySelection : kCursorMoveSelection;
        return layer.group != -1 ? kCursorMoveGroup : kCursorMove;
    }
    if (tool.IsRotateLayer()) {
        const bool turnable = layer.IsVector() && !layer.prop.locked && layer.HasSelectedPointVector();
        return turnable ? kCursorRotate : kCursorForbidden;
    }
    return id;
}

TToolHint CLayerMoveTool::Hint(const CMangaEvent& ev, const CMangaLayer* layer) const
{
    TToolHint hint;
    if (!ev.toolMode->IsMove() || !layer)
        return hint;
    if (!layer->IsVector())
        hint.base = 134;
    else if (layer->vectors.objects.Get(layer->vectors.objects.GetCurrentIndex()))
        hint.base = 145;
    return hint;
}

bool CLayerMoveTool::RedrawOnKey(const CMangaEvent& ev) const
{
    return ev.buttonHeld && ev.toolMode->IsMove();
}

void CLayerMoveTool::ResetModes()
{
    movingLayer = false;
    rotatingLayer = false;
    moveReference = {};
}

} // namespace kiln
