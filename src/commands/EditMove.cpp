#include "commands/EditMove.h"

#include <cmath>
#include <vector>

#include "commands/CEditFrame.h"
#include "commands/EditSelectMove.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/EditRefresh.h"
#include "input/CMangaEvent.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {

int32_t WholePixels(double v)
{
    return TruncCoord(std::floor(v + 0.5));
}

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

void EditResetMoveOffsets(CMangaEvent& event)
{
    CMangaEngine* document = event.Engine();
    if (!document)
        return;
    for (int32_t i = 0; i < document->GetLayerCount(); ++i)
        if (CMangaLayer* layer = document->GetLayer(i))
            layer->SetMove(0.0, 0.0);
}

RefreshFlags EditMove(CMangaEvent& event, bool snap)
{
    CMangaEngine* document = event.Engine();
    CMangaLayer* active = document ? document->GetActiveLayer() : nullptr;
    if (!active)
        return RefreshNone;
    const int32_t dx = WholePixels(active->GetMoveX()), dy = WholePixels(active->GetMoveY());
    if (dx == 0 && dy == 0)
        return RefreshNone;
    EditResetMoveOffsets(event);
    const int32_t group = active->group;
    CEditFrame frame(event, group == -1 ? CEditFrame::Scope::Layer : CEditFrame::Scope::AnyLayer);
    if (!frame)
        return RefreshNone;
    CMangaUndo& undo = frame.Undo();
    if (group == -1) {
        if (active->IsVector()) {
            // TODO: the vector branch ("Move Vector", the snap to the
            // guides) comes with the vector pointer.
            (void)snap;
            return RefreshNone;
        }
        undo.PushLayerMove(frame.LayerIndex(), dx, dy, "Move Layer");
        active->ShiftAndFit(dx, dy);
        EditRefreshLayer(*document, *active);
        return RefreshLayerPanel | RefreshObjectPanel | RefreshNavigatorLayout | RefreshDocument;
    }
    std::vector<int> members;
    for (int32_t i = 0; i < document->GetLayerCount(); ++i) {
        CMangaLayer* layer = document->GetLayer(i);
        if (!layer || layer->group != group)
            continue;
        members.push_back(i);
        ShiftLayer(*document, *layer, dx, dy);
    }
    if (!members.empty()) {
        EditRefreshLayer(*document, *active);
        undo.PushLayersMove(members, dx, dy, "Move Layers");
    }
    return RefreshLayerPanel | RefreshObjectPanel | RefreshNavigatorLayout | RefreshDocument;
}

RefreshFlags EditMoveAndResetOffsets(CMangaEvent& event, bool snap)
{
    const RefreshFlags flags = EditMove(event, snap);
    EditResetMoveOffsets(event);
    return flags;
}

RefreshFlags EditMoveSelected(CMangaEvent& event)
{
    CMangaView* view = event.view;
    if (!view)
        return RefreshNone;
    CEditFrame frame(event, CEditFrame::Scope::Layer);
    if (!frame || frame.Layer()->IsVector())
        return RefreshNone;
    CMangaLayer& layer = *frame.Layer();
    const int32_t dx = WholePixels(view->GetMoveOffsetX()), dy = WholePixels(view->GetMoveOffsetY());
    view->RestoreLiftedPixels();
    if (dx != 0 || dy != 0) {
        const NRECT undoRect = view->GetMoveUndoRect();
        const bool moving = view->Preview().eraseSource;
        CMangaSelect* selection = frame.Selection();
        if (moving && selection)
            frame.Undo().PushMoveSelected(layer, frame.LayerIndex(), *selection, undoRect, "Move Selected");
        else
            frame.Undo().PushCopySelected(
                layer, frame.LayerIndex(), undoRect, moving ? "Move Selected" : "Copy Selected");
        view->CommitMove();
        if (moving && selection)
            MoveSelectionMask(frame.Document(), *selection, dx, dy);
    } else {
        view->CommitMove();
    }
    EditRefreshLayer(frame.Document(), layer);
    return RefreshLayerPanel | RefreshObjectPanel | RefreshNavigatorLayout | RefreshDocument;
}

} // namespace kiln
