#include "commands/objects/VectorObjectEdits.h"

#include "commands/CEditFrame.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"

namespace kiln {

namespace {

// A frame over the active layer as the panel finds it: hidden and locked
// layers are the edits' own business.
CEditFrame::Scope PanelScope()
{
    return CEditFrame::Scope::AnyLayer;
}

// The objects of layer index drew anew: the page's picture changed with
// them.
TChange ObjectsAndPicture(int32_t index)
{
    TChange change = TChange::Objects(index);
    change.AddPixels(index, NRECT());
    return change;
}

// The refresh the panel gave a vector edit: the layer's vector cache and
// the whole page drawn again.
TChange RedrawLayer(CMangaEngine& document, CMangaLayer& layer, int32_t index)
{
    layer.RenderVectorCache();
    document.SetAllDirty();
    return ObjectsAndPicture(index);
}

// Object index of the active layer recorded by record, then changed by
// edit; the page marked modified. With redraw the layer's vector cache is
// drawn again, without only the object's list icon.
TChange EditOneObject(TEditContext& context, int32_t index,
    const std::function<void(CMangaUndo& undo, int32_t layer, const CMangaVector& object)>& record,
    const TVectorObjectEdit& edit, bool redraw)
{
    const CEditFrame frame(context, PanelScope());
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    CMangaLayer& layer = *frame.Layer();
    CMangaVector* object = layer.IsVector() ? layer.vectors.objects.Get(index) : nullptr;
    if (!object)
        return {};
    if (!frame.RecordWhole([&](CMangaUndo& undo) { record(undo, frame.LayerIndex(), *object); },
            [&] { edit(document, layer, *object); }))
        return {};
    // A property such as the line's width moves the object's bounds: the
    // icon is fitted to them again, as undo and redo of the step fit it.
    if (!redraw) {
        object->ResetIcon();
        object->UpdateIcon();
    }
    document.SetModified();
    if (!redraw)
        return ObjectsAndPicture(frame.LayerIndex());
    return RedrawLayer(document, layer, frame.LayerIndex());
}

} // namespace

TChange AddVectorObject(TEditContext& context, int32_t position, const std::string& caption,
    const TVectorObjectEdit& fill, CMangaVector** added)
{
    if (added)
        *added = nullptr;
    const CEditFrame frame(context, PanelScope());
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    CMangaLayer& layer = *frame.Layer();
    if (!layer.IsVector())
        return {};
    if (position < 0)
        position = layer.GetVectorInsertPos();
    CMangaVector* object = document.AddVectorObject(&layer, position);
    if (!object)
        return {};
    // Recorded like every other added object, so that the index records
    // older than it still find their objects, and closing asks about it.
    frame.Undo().PushVectorAdd(frame.LayerIndex(), position, caption);
    object->owner = &document;
    if (fill)
        fill(document, layer, *object);
    document.SetModified();
    if (added)
        *added = object;
    return RedrawLayer(document, layer, frame.LayerIndex());
}

TChange DuplicateVectorObject(TEditContext& context)
{
    CMangaLayer* layer = context.ActiveLayer();
    if (!layer || !layer->IsVector())
        return {};
    const int32_t current = layer->vectors.objects.GetCurrentIndex();
    const CMangaVector* source = layer->vectors.objects.Get(current);
    if (!source)
        return {};
    return AddVectorObject(context, current + 1, "Vector (Copy)",
        [source](CMangaEngine& document, CMangaLayer&, CMangaVector& copy) { copy.CopyFrom(*source, &document); });
}

TChange DeleteVectorObjects(TEditContext& context)
{
    const CEditFrame frame(context, PanelScope());
    if (!frame || !frame.Layer()->IsVector())
        return {};
    CMangaEngine& document = frame.Document();
    CMangaLayer& layer = *frame.Layer();
    auto& list = layer.vectors;
    if (list.objects.GetCount() == 0 || layer.prop.locked)
        return {};
    const int32_t li = frame.LayerIndex();
    bool whole = true;
    if (list.CountSelected() == 1) {
        const int32_t c = list.objects.GetCurrentIndex();
        whole = frame.RecordWhole(
            [&](CMangaUndo& undo) { undo.PushVectorDelete(*list.objects.Get(c), li, c, "Vector (Delete)"); },
            [&] {
                list.flags.RemoveAt(c);
                list.objects.RemoveAt(c);
                list.UpdateCurrent();
            });
    } else {
        whole = frame.RecordWhole([&](CMangaUndo& undo) { undo.PushLayer(layer, li, "Vector (Deletes)"); },
            [&] { layer.DeleteSelectedVectors(); }, &layer);
    }
    if (!whole)
        return {};
    layer.MarkChanged();
    document.SetAllDirty();
    return ObjectsAndPicture(li);
}

TChange EditVectorLayer(TEditContext& context, const std::string& caption, const TVectorLayerEdit& edit, bool redraw)
{
    const CEditFrame frame(context, PanelScope());
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    CMangaLayer& layer = *frame.Layer();
    if (!frame.RecordWhole([&](CMangaUndo& undo) { undo.PushLayer(layer, frame.LayerIndex(), caption); },
            [&] { edit(document, layer); }, &layer))
        return {};
    if (!redraw)
        return ObjectsAndPicture(frame.LayerIndex());
    document.SetModified();
    return RedrawLayer(document, layer, frame.LayerIndex());
}

TChange ScaleVectorObjects(TEditContext& context, double sx, double sy, bool fixedPosition)
{
    return EditVectorLayer(
        context, "Transform Vector",
        [&](CMangaEngine&, CMangaLayer& layer) { layer.ScaleVectors(sx, sy, true, fixedPosition); }, false);
}

TChange FlipVectorObjects(TEditContext& context, TChange (*flip)(TEditContext&), const std::string& caption)
{
    return EditVectorLayer(
        context, caption, [&](CMangaEngine&, CMangaLayer&) { flip(context); }, false);
}

TChange ReplaceVectorLayerObjects(TEditContext& context, const std::string& caption,
    const std::function<bool(CMangaEngine& document, CMangaLayer& layer)>& read, bool& readOk)
{
    readOk = false;
    const CMangaLayer* active = context.ActiveLayer();
    if (!active || !active->IsVector())
        return {};
    return EditVectorLayer(
        context, caption,
        [&](CMangaEngine& document, CMangaLayer& layer) {
            layer.vectors.objects.Clear();
            layer.vectors.flags.Clear();
            readOk = read(document, layer);
        },
        false);
}

TChange EditVectorObject(
    TEditContext& context, int32_t index, const std::string& caption, const TVectorObjectEdit& edit)
{
    return EditOneObject(
        context, index,
        [&](CMangaUndo& undo, int32_t layer, const CMangaVector& object) {
            undo.PushVectorEdit(object, layer, index, caption);
        },
        edit, true);
}

TChange EditVectorObjectProperties(TEditContext& context, int32_t index, const TMangaVectorProp& saved,
    const std::string& caption, const TVectorObjectEdit& edit)
{
    return EditOneObject(
        context, index,
        [&](CMangaUndo& undo, int32_t layer, const CMangaVector&) {
            undo.PushVectorProp(saved, layer, index, caption);
        },
        edit, false);
}

TChange ConvertVectorObject(TEditContext& context, const TVectorConvert& convert, bool resetIcon)
{
    const CEditFrame frame(context, PanelScope());
    if (!frame || !frame.Layer()->IsVector())
        return {};
    CMangaEngine& document = frame.Document();
    CMangaLayer& layer = *frame.Layer();
    auto& list = layer.vectors;
    if (list.CountSelected() != 1)
        return {};
    const int32_t current = list.objects.GetCurrentIndex();
    CMangaVector* object = list.objects.Get(current);
    if (!object)
        return {};
    CMangaVector before;
    before.CopyFrom(*object, &document);
    if (!convert(*object))
        return {};
    frame.Undo().PushVectorEdit(before, frame.LayerIndex(), current, "Vector Convert");
    if (resetIcon)
        object->ResetIcon();
    object->UpdateIcon();
    layer.UpdateThumbnail();
    return ObjectsAndPicture(frame.LayerIndex());
}

TChange MoveVectorObject(TEditContext& context, int32_t target, int32_t source)
{
    const CEditFrame frame(context, PanelScope());
    if (!frame || !frame.Layer()->IsVector())
        return {};
    auto& list = frame.Layer()->vectors;
    const int32_t count = list.objects.GetCount();
    if (source == target || source < 0 || source >= count || target < 0 || target >= count)
        return {};
    if (!frame.RecordWhole(
            [&](CMangaUndo& undo) { undo.PushVectorReorder(frame.LayerIndex(), target, source, "Vector (Insert)"); },
            [&] {
                list.flags.Move(target, source);
                list.objects.Move(target, source);
            }))
        return {};
    return ObjectsAndPicture(frame.LayerIndex());
}

TChange PasteVectorObjects(TEditContext& context, const TVectorPasteSource& source)
{
    const CEditFrame frame(context, PanelScope());
    if (!frame || !source.layer)
        return {};
    CMangaEngine& document = frame.Document();
    CMangaLayer* target = frame.Layer();
    // The Edit menu offers Paste only on an unlocked vector layer; a key
    // or script call is held to the same.
    if (!target->IsVector() || target->prop.locked)
        return {};
    const int32_t targetIndex = frame.LayerIndex();
    const auto record = [&](CMangaUndo& undo) {
        if (source.cut && source.samePage)
            undo.PushLayerPair(*source.layer, *target, source.layerIndex, targetIndex, "Cut/Paste Vector");
        else
            undo.PushLayer(*target, targetIndex, "Paste Vector");
    };

    auto& list = target->vectors;
    std::vector<CMangaVector*> pasted;
    std::vector<CMangaVector*> moved;
    // Copies the heap refused part of the way go with the target's put-back;
    // the cut objects leave their layer only after a whole paste.
    const auto paste = [&] {
        for (CMangaVector* original : source.objects) {
            CMangaVector* copy = list.InsertNew(list.objects.GetCount());
            if (!copy)
                continue;
            copy->CopyFrom(*original, &document);
            pasted.push_back(copy);
            moved.push_back(original);
        }
    };
    if (!frame.RecordWhole(record, paste, target))
        return {};
    target->RenderVectorCache();
    target->UpdateThumbnail();
    document.ClearCutMarks();
    list.ClearSelection();
    // Last first: the first one selected becomes current and stays so.
    for (auto copy = pasted.rbegin(); copy != pasted.rend(); ++copy)
        for (int32_t i = 0; i < list.objects.GetCount(); ++i)
            if (list.objects.Get(i) == *copy)
                list.SetSelected(i, true);

    TChange change = ObjectsAndPicture(targetIndex);
    if (source.cut) {
        if (!source.samePage && source.undo)
            source.undo->PushLayer(*source.layer, source.layerIndex, "Cut Vector");
        // Only what was pasted leaves: objects a full target could not take
        // stay where they were.
        source.layer->DeleteVectors(moved);
        source.layer->RenderVectorCache();
        source.layer->UpdateThumbnail();
        if (source.samePage)
            change |= ObjectsAndPicture(source.layerIndex);
    }
    return change;
}

} // namespace kiln
