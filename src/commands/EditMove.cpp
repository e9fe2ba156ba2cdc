/*
 * Turns finished drags into recorded edits: a layer or linked group shifted, lifted pixels put
 * down, chosen objects turned or centred. The drag itself is held elsewhere, in each layer's
 * pending move, each object's dragRotation and the view's move offset. A command reads that
 * distance or angle before it clears the drag state or puts the pixels back, as the value is gone
 * afterwards. Edits run inside a CEditFrame, and one that refuses ends the command with an empty
 * change. What remains is an undo entry, a refresh and a TChange naming the layers touched.
 */
#include "commands/EditMove.h"

#include <cmath>
#include <vector>

#include "commands/CEditFrame.h"
#include "commands/EditChange.h"
#include "commands/EditRefreshVector.h"
#include "commands/EditSelectMove.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/EditRefresh.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {

// May be null; WithCurrentObject tests for that, and the vector refresh then skips the icon.
CMangaVector* CurrentObject(CMangaLayer& layer)
{
    return layer.vectors.objects.Get(layer.vectors.objects.GetCurrentIndex());
}

// The objects a move or turn of the chosen ones takes along: selected and
// shown, in index order, as the undo record lists them.
template <class Visit> int32_t ForShownSelected(CMangaLayer& layer, Visit visit)
{
    int32_t count = 0;
    // Selection is asked by index but visibility by object, so a chosen hidden object is neither
    // visited nor counted.
    for (int32_t i = 0; i < layer.vectors.objects.GetCount(); ++i) {
        CMangaVector* object = layer.vectors.objects.Get(i);
        if (layer.vectors.IsSelected(i) && object->prop.visible) {
            visit(*object);
            ++count;
        }
    }
    return count;
}

// Runs edit on the active layer's current object in a frame that refuses
// a hidden or locked layer (0); a raster layer or one without objects has
// nothing to change (but is said to have moved, as after a move).
template <class Edit> TChange WithCurrentObject(TEditContext& context, Edit edit)
{
    // The frame stays open until edit has returned, so edit's undo entry and refresh happen inside
    // it.
    CEditFrame frame(context, CEditFrame::Scope::Layer);
    if (!frame)
        return {};
    CMangaLayer& layer = *frame.Layer();
    CMangaVector* current = layer.IsVector() ? CurrentObject(layer) : nullptr;
    return current ? edit(frame, layer, *current) : LayerObjectsEdited(layer, frame.LayerIndex());
}

void SnapToDocumentGuide(TEditContext& context, CMangaVector& object)
{
    const CMangaEngine* document = context.Engine();
    const TMangaGrid* grid = document && document->system ? &document->system->grid : nullptr;
    object.SnapToGuide(&context.Guide(), grid, document ? document->GetDPI() : 0);
}

// Halves go up, on both sides of zero: 2.5 gives 3, -1.5 gives -1 and -0.5 gives 0. Plain
// truncation would make the step around zero twice as wide as the others.
int32_t WholePixels(double v)
{
    return TruncCoord(std::floor(v + 0.5));
}

// Shifts one member of a linked group and records nothing; EditMove pushes a single entry for the
// whole group afterwards.
void ShiftLayer(CMangaEngine& document, CMangaLayer& layer, int32_t dx, int32_t dy)
{
    if (layer.IsVector()) {
        // A linked vector layer moves every object, chosen or not.
        for (int32_t i = 0; i < layer.vectors.objects.GetCount(); ++i) {
            CMangaVector* object = layer.vectors.objects.Get(i);
            object->Move(dx, dy);
            object->UpdateIcon();
        }
    } else {
        layer.ShiftAndFit(dx, dy);
    }
    EditRefreshLayer(document, layer);
}

} // namespace

// Opens no frame, so the offsets are cleared even where an edit would be refused.
void EditResetMoveOffsets(TEditContext& context)
{
    CMangaEngine* document = context.Engine();
    if (!document)
        return;
    for (int32_t i = 0; i < document->GetLayerCount(); ++i)
        if (CMangaLayer* layer = document->GetLayer(i))
            layer->SetMove(0.0, 0.0);
}

TChange EditMove(TEditContext& context, bool snap)
{
    CMangaEngine* document = context.Engine();
    CMangaLayer* active = document ? document->GetActiveLayer() : nullptr;
    if (!active)
        return {};
    // Read before the reset below zeroes them. The active layer's distance serves for every linked
    // member; the members' own pending moves are not looked at.
    const int32_t dx = WholePixels(active->GetMoveX()), dy = WholePixels(active->GetMoveY());
    // Returns before the reset, so a pending move of 0.3 stays on the layer here;
    // EditMoveAndResetOffsets clears such remainders.
    if (dx == 0 && dy == 0)
        return {};
    EditResetMoveOffsets(context);
    const int32_t group = active->group;
    // Group -1 means unlinked. A linked group asks for the wider scope, so a hidden or locked
    // active layer does not hold back the rest.
    CEditFrame frame(context, group == -1 ? CEditFrame::Scope::Layer : CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    CMangaUndo& undo = frame.Undo();
    const TChange moved = LayerObjectsEdited(*active, frame.LayerIndex());
    if (group == -1) {
        if (active->IsVector()) {
            if (active->vectors.objects.GetCount() == 0)
                return moved;
            if (!active->IsMovable())
                return {};
            // With nothing chosen no entry is pushed, but the layer is still refreshed and
            // reported as moved.
            if (active->vectors.CountSelected() > 0) {
                undo.PushVectorsMove(*active, frame.LayerIndex(), dx, dy, "Move Vector");
                ForShownSelected(*active, [&](CMangaVector& object) {
                    object.Move(dx, dy);
                    // Snapping adjusts the position the object has reached, so it follows Move,
                    // and the icon is updated last to match the final place.
                    if (snap)
                        SnapToDocumentGuide(context, object);
                    object.UpdateIcon();
                });
            }
            EditRefreshVectorLayer(context, *active, CurrentObject(*active));
            return moved;
        }
        // The entry is given the layer index and the distance, not pixels, so both must be the
        // same values that ShiftAndFit gets.
        undo.PushLayerMove(frame.LayerIndex(), dx, dy, "Move Layer");
        active->ShiftAndFit(dx, dy);
        EditRefreshLayer(*document, *active);
        return moved;
    }
    std::vector<int> members;
    for (int32_t i = 0; i < document->GetLayerCount(); ++i) {
        CMangaLayer* layer = document->GetLayer(i);
        if (!layer || layer->group != group)
            continue;
        // Indices are gathered in ascending order, which lets front and back serve as the ends of
        // the reported range.
        members.push_back(i);
        ShiftLayer(*document, *layer, dx, dy);
    }
    // The linked layers moved together, the active one among them.
    TChange change = moved;
    if (!members.empty()) {
        EditRefreshLayer(*document, *active);
        undo.PushLayersMove(members, dx, dy, "Move Layers");
        // The span also covers layers lying between members: with members 2 and 5, layers 3 and 4
        // are reported too.
        change.pixels.Add(TLayerRange::Span(members.front(), members.back()));
        change.objects.Add(change.pixels);
    }
    return change;
}

// The second reset matters when EditMove returns early, as for a move that rounds to nothing.
TChange EditMoveAndResetOffsets(TEditContext& context, bool snap)
{
    const TChange change = EditMove(context, snap);
    EditResetMoveOffsets(context);
    return change;
}

TChange EditMoveSelected(TEditContext& context)
{
    CMangaView* view = context.view;
    if (!view)
        return {};
    CEditFrame frame(context, CEditFrame::Scope::Layer);
    if (!frame || frame.Layer()->IsVector())
        return {};
    CMangaLayer& layer = *frame.Layer();
    // Taken before the lifted pixels go back and before CommitMove, while the drag is still in
    // progress.
    const int32_t dx = WholePixels(view->GetMoveOffsetX()), dy = WholePixels(view->GetMoveOffsetY());
    // Must come before the undo push, so that the entry is taken from the layer as it was before
    // the drag.
    view->RestoreLiftedPixels();
    bool selectionMoved = false;
    if (dx != 0 || dy != 0) {
        const NRECT undoRect = view->GetMoveUndoRect();
        const bool moving = view->Preview().eraseSource;
        CMangaSelect* selection = frame.Selection();
        // The entry that includes the selection is needed just when the mask will move as well.
        // Moving without a selection uses the copy entry, under the move caption.
        if (moving && selection)
            frame.Undo().PushMoveSelected(layer, frame.LayerIndex(), *selection, undoRect, "Move Selected");
        else
            frame.Undo().PushCopySelected(
                layer, frame.LayerIndex(), undoRect, moving ? "Move Selected" : "Copy Selected");
        view->CommitMove();
        if (moving && selection) {
            // The mask follows the pixels by the same whole-pixel step, after the entry has been
            // pushed with its old position.
            MoveSelectionMask(frame.Document(), *selection, dx, dy);
            selectionMoved = true;
        }
    } else {
        // A drag of no whole pixel is still committed, but without an undo entry.
        view->CommitMove();
    }
    EditRefreshLayer(frame.Document(), layer);
    TChange change = LayerObjectsEdited(layer, frame.LayerIndex());
    change.selection = selectionMoved;
    return change;
}

TChange EditRotateLayer(TEditContext& context, double cx, double cy)
{
    return WithCurrentObject(context, [&](CEditFrame& frame, CMangaLayer& layer, CMangaVector& current) {
        // Saved first, because the loop below zeroes the angle of every object, the current one
        // included.
        const double angle = current.dragRotation;
        // Every object's running angle ends with the drag, so a later turn
        // starts from nothing.
        for (int32_t i = 0; i < layer.vectors.objects.GetCount(); ++i)
            layer.vectors.objects.Get(i)->dragRotation = 0.0;
        // TChange() is spelled out because a lambda's return type cannot be deduced from empty
        // braces.
        if (angle == 0.0)
            return TChange();
        if (layer.vectors.CountSelected() > 0) {
            if (!layer.HasSelectedPointVector())
                return TChange();
            // The objects already turned during the drag, so the entry receives the angle and
            // centre after the fact and nothing is rotated here.
            frame.Undo().PushVectorsRotate(layer, frame.LayerIndex(), angle, cx, cy, "Rotate Layer");
            ForShownSelected(layer, [&](CMangaVector& object) {
                SnapToDocumentGuide(context, object);
                object.UpdateIcon();
            });
        }
        EditRefreshVectorLayer(context, layer, &current);
        return LayerObjectsEdited(layer, frame.LayerIndex());
    });
}

TChange EditCenterVectors(TEditContext& context)
{
    return WithCurrentObject(context, [&](CEditFrame& frame, CMangaLayer& layer, CMangaVector& current) {
        // Two passes are needed: the mean must be known, and the entry pushed, before the first
        // object moves. All objects then take the same step and keep their distances from one
        // another.
        double sumX = 0.0, sumY = 0.0;
        const int32_t count = ForShownSelected(layer, [&](CMangaVector& object) {
            double x = 0.0, y = 0.0;
            object.GetCenter(x, y);
            sumX += x;
            sumY += y;
        });
        // Also guards the divisions below against a count of zero.
        if (count > 0) {
            const CMangaEngine& document = frame.Document();
            // On a canvas 1000 wide, centres at 100 and 300 have a mean of 200, so dx is 500 - 200
            // = 300. The halving is integer division: a width of 801 gives 400.
            const double dx = document.width / 2 - sumX / count;
            const double dy = document.height / 2 - sumY / count;
            frame.Undo().PushVectorsMove(layer, frame.LayerIndex(), dx, dy, "Vector Centering");
            // Whole pixels, as the undo record turns them back.
            const double stepX = TruncCoord(dx), stepY = TruncCoord(dy);
            ForShownSelected(layer, [&](CMangaVector& object) {
                object.Move(stepX, stepY);
                object.UpdateIcon();
            });
        }
        EditRefreshVectorLayer(context, layer, &current);
        return LayerObjectsEdited(layer, frame.LayerIndex());
    });
}

} // namespace kiln
