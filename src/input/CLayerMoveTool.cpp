// The move and rotate tools: a drag moves the active layer, its objects or
// its selected pixels, or turns the layer's selected objects.
#include "input/CLayerMoveTool.h"

#include "commands/EditMove.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "input/CToolContext.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

namespace kiln {

// Only sets up the drag and changes no document content that it reports; Release makes the commit.
// One of three flags records what the drag carries: the layer, its turn or the floating selection.
TChange CLayerMoveTool::Press(CToolContext& ev, const TToolPress& p)
{
    if (!p.canEdit || !p.layer || !ev.IsModifierOnly())
        return {};
    const TMangaToolMode& tool = *ev.toolMode;
    // Done for the rotate tool as well as the move tool, since it sets the centre that a turn goes
    // round.
    if (p.layer->IsVector())
        PressObjects(ev, p.x, p.y);
    if (tool.IsMove()) {
        if (p.insideSelection && !p.layer->IsVector()) {
            // The selected pixels float; with Ctrl they are copied, so
            // the source stays.
            ev.view->BeginMovePreview(!IsKeyDown(VK_CONTROL));
            // This flag lives in the shared context, not in this class, so ResetModes here does
            // not clear it.
            ev.movingSelection = true;
            ev.view->Redraw(ev.window, true, false, false);
        } else {
            // Reached for a vector layer, or for a press outside the selected pixels: the whole
            // layer moves.
            movingLayer = true;
        }
    } else if (tool.IsRotateLayer()) {
        rotatingLayer = true;
    }
    ev.ShowMoveText();
    return {};
}

void CLayerMoveTool::PressObjects(CToolContext& ev, int32_t x, int32_t y)
{
    CMangaEngine* document = ev.Engine();
    CMangaLayer* layer = ev.ActiveLayer();
    if (!document || !layer || !layer->IsVector())
        return;
    int32_t hitLayer = -1, hitObject = -1;
    // The hit test comes first because it fills in the layer and object; without Ctrl its result
    // is not used.
    if (ev.ObjectAtPoint(x, y, hitLayer, hitObject) && IsKeyDown(VK_CONTROL)) {
        CMangaLayer* owner = document->GetLayer(hitLayer);
        if (owner && owner->vectors.objects.Get(hitObject)->prop.kind == TMangaVectorKind::Image) {
            owner->vectors.ClearSelection();
            owner->vectors.SetActive(hitObject);
        }
    }
    // Taken after the pick, so an object just made active on this layer is already in place. The
    // centre then stays fixed for the whole drag.
    layer->GetSelectedCenter(moveReference.x, moveReference.y);
}

void CLayerMoveTool::Drag(CToolContext& ev, const TToolDrag& d)
{
    const TMangaToolMode& tool = *ev.toolMode;
    CMangaEngine* document = ev.Engine();
    CMangaLayer* active = document ? document->GetActiveLayer() : nullptr;
    if (!active)
        return;
    if (tool.IsMove()) {
        if (movingLayer) {
            // The linked layers follow the active one.
            for (int32_t i = 0; i < document->GetLayerCount(); ++i) {
                CMangaLayer* layer = document->GetLayer(i);
                // A group of -1 means not linked. Without that test every unlinked layer would
                // match an unlinked active one and move along.
                if (layer == active || (layer && active->group != -1 && layer->group == active->group))
                    layer->AddMove(d.docDelta.x, d.docDelta.y);
            }
            ev.view->UpdateLayout(false, false, -1);
        } else if (ev.movingSelection && ev.view->Preview().movePreview) {
            // Selected pixels move only while the preview begun by the press exists; the offset
            // adds up move by move.
            ev.view->AddMoveOffset(d.docDelta.x, d.docDelta.y);
        } else {
            // No drag of this tool runs, so the redraw and the read-out below are skipped.
            return;
        }
        ev.view->Redraw(ev.window, true, false, false);
        ev.ShowMoveText();
    } else if (tool.IsRotateLayer() && rotatingLayer) {
        // Every window pixel sideways turns the chosen objects by 0.01 radian.
        constexpr double kRadiansPerPixel = 0.01;
        // A sideways move of 50 window pixels turns the objects by 0.5 radian, and moving back
        // turns them back. The turn is applied to the objects during the drag, not kept as an
        // offset.
        active->RotateSelected(kRadiansPerPixel * d.screenDx, moveReference.x, moveReference.y);
        ev.view->UpdateLayout(true, false, -1);
        ev.view->Redraw(ev.window, true, false, false);
    }
}

TChange CLayerMoveTool::Release(CToolContext& ev, const TToolRelease& r)
{
    TChange flags;
    // The flags, not the tool mode, decide what is committed. When editing is not allowed nothing
    // is run, but the drag still ends below.
    if (r.mayEdit) {
        if (movingLayer) {
            const WaitCursorScope wait;
            flags |= ev.Run(&EditMoveAndResetOffsets, true);
        }
        if (ev.movingSelection) {
            const WaitCursorScope wait;
            flags |= ev.Run(&EditMoveSelected);
        }
        if (rotatingLayer) {
            const WaitCursorScope wait;
            flags |= ev.Run(&EditRotateLayer, moveReference.x, moveReference.y);
        }
    }
    // Comes after the commit and also covers a release that could not commit, so no floating
    // preview outlives the drag.
    if (ev.movingSelection && ev.view && ev.view->Preview().movePreview)
        ev.view->CancelMovePreview();
    movingLayer = false;
    rotatingLayer = false;
    // Cleared by hand because EndDrag resets only this class's own fields.
    ev.movingSelection = false;
    return flags;
}

// Needs a tool mode and an active layer, as both are dereferenced unchecked.
TCursorId CLayerMoveTool::Cursor(const CToolContext& ev, TCursorId id) const
{
    const TMangaToolMode& tool = *ev.toolMode;
    const CMangaLayer& layer = *ev.ActiveLayer();
    if (tool.IsMove()) {
        // Tested before the selection, so a layer that cannot move shows the forbidden cursor even
        // over selected pixels.
        if (!layer.IsMovable())
            return kCursorForbidden;
        // Mirrors the press: Ctrl over selected pixels of a non-vector layer copies them instead
        // of moving them.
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

TToolHint CLayerMoveTool::Hint(const CToolContext& ev, const CMangaLayer* layer) const
{
    TToolHint hint;
    if (!ev.toolMode->IsMove() || !layer)
        return hint;
    // A vector layer gets a hint only when it has a current object; otherwise base stays -1.
    if (!layer->IsVector())
        hint.base = 134;
    else if (layer->vectors.objects.Get(layer->vectors.objects.GetCurrentIndex()))
        hint.base = 145;
    return hint;
}

TToolTraits CLayerMoveTool::Traits(const CToolContext& ev) const
{
    return { .editsLayer = true, .redrawsDragOnKey = ev.toolMode->IsMove() };
}

// Also serves as EndDrag, so it must be harmless for a tool that has no drag running.
void CLayerMoveTool::ResetModes()
{
    movingLayer = false;
    rotatingLayer = false;
    moveReference = {};
}

} // namespace kiln
