/*
 * Removes, reorders and edits the fill layers of the current object in the active vector layer.
 * Each edit builds a TFillTarget, which opens the edit frame and looks up the object, then records
 * the undo step before it alters the fills. Redraw comes last, refreshing the object's icon and
 * the layer's caches and building the change to return.
 */
#include "commands/objects/FillLayerEdits.h"

#include "commands/CEditFrame.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "image/CFillerInfo.h"

namespace kiln {

namespace {

const char* const kFillCaption = "Vector ()";

// The frame and the current object of the active vector layer, with its
// index there; null object when there is none or the frame refused.
struct TFillTarget {
    explicit TFillTarget(TEditContext& context)
        : frame(context, CEditFrame::Scope::AnyLayer)
    {
        // Returning early leaves object null, which callers must test before using index or
        // Redraw.
        if (!frame || !frame.Layer()->IsVector())
            return;
        auto& list = frame.Layer()->vectors;
        index = list.objects.GetCurrentIndex();
        object = list.objects.Get(index);
    }

    // The object's icon, the layer's caches and the whole page, as after
    // every fill edit.
    TChange Redraw(bool vectorCache) const
    {
        // Needs a non-null object and runs after the edit, so that the icon shows the new fills.
        object->UpdateIcon();
        CMangaLayer& layer = *frame.Layer();
        if (vectorCache)
            layer.RenderVectorCache();
        layer.UpdateAllCaches();
        frame.Document().SetAllDirty();
        TChange change = TChange::Objects(frame.LayerIndex());
        change.AddPixels(frame.LayerIndex(), NRECT());
        return change;
    }

    // Held as a member so that the frame lasts until the edit returns, Redraw included.
    const CEditFrame frame;
    int32_t index = -1;
    CMangaVector* object = nullptr;
};

} // namespace

TChange DeleteFillLayer(TEditContext& context)
{
    const TFillTarget target(context);
    if (!target.object)
        return {};
    auto& layers = target.object->filler.layers;
    const int32_t current = layers.GetCurrentIndex();
    if (!layers.InRange(current))
        return {};
    target.frame.Undo().PushFillerEdit(*target.object, target.frame.LayerIndex(), target.index, kFillCaption);
    layers.RemoveAt(current);
    return target.Redraw(false);
}

TChange EditFillGradient(TEditContext& context, int32_t row, const std::function<void(TFillerGradient&)>& store)
{
    const TFillTarget target(context);
    if (!target.object || !target.object->filler.layers.InRange(row))
        return {};
    CFillerInfo& fill = *target.object->filler.layers.Get(row);
    // A fill of another type is neither recorded nor passed to store, yet still goes through
    // Redraw.
    if (fill.type == CFillerInfo::kTypeGradient) {
        target.frame.Undo().PushFillerEdit(*target.object, target.frame.LayerIndex(), target.index, kFillCaption);
        store(fill.gradient);
    }
    return target.Redraw(false);
}

TChange MoveFillLayer(TEditContext& context, int32_t targetRow, int32_t sourceRow)
{
    const TFillTarget target(context);
    if (!target.object)
        return {};
    auto& layers = target.object->filler.layers;
    if (sourceRow == targetRow || !layers.InRange(sourceRow) || !layers.InRange(targetRow))
        return {};
    // Only the indices are recorded, not the object, so they must match the rows given to Move.
    target.frame.Undo().PushFillerMove(target.frame.LayerIndex(), target.index, targetRow, sourceRow, "Add (Filler)");
    layers.Move(targetRow, sourceRow);
    return target.Redraw(true);
}

} // namespace kiln
