/*
 * Changes the properties of a single layer and tells the caller through TChange what to refresh.
 * The recorded edits share one order: open an edit frame, find the layer, push its old properties
 * to the undo history, then write the new ones. Mode and opacity share SetActiveProperty, while
 * the two dialog edits are handed the old properties as before, because the layer may have changed
 * while the dialog was open. The last three functions use neither frame nor undo and write
 * straight to the layer.
 */
#include "commands/layers/LayerProperties.h"

#include "commands/CEditFrame.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"

#include <vector>

namespace kiln {

namespace {

// The page composed anew from layer index over the whole canvas.
TChange Recomposed(int32_t index)
{
    // The default NRECT stands for the whole canvas here, not for an empty area.
    TChange change = TChange::Pixels(index, NRECT());
    change.redraw = true;
    return change;
}

// The active layer's properties recorded under caption, then set.
template <class Set> TChange SetActiveProperty(TEditContext& context, const char* caption, Set set)
{
    const CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    CMangaLayer& layer = *frame.Layer();
    const int32_t index = frame.LayerIndex();
    // Pushed before set runs, since set writes into the same layer.prop that is recorded here.
    frame.Undo().PushLayerProp(index, layer.prop, caption);
    set(layer.prop);
    frame.Document().SetAllDirty();
    return Recomposed(index);
}

// A new screen from the choice, when it differs from the old one; true
// when the layer took it.
bool ApplyHalftoneChoice(
    CMangaLayer& layer, const std::optional<THalftoneChoice>& choice, uint8_t oldType, int32_t oldLines)
{
    // Compared with the screen the caller names as old, not with the layer's present one, which a
    // dialog may have changed. With old type 1 at 60 lines, a choice of 1 and 60 gives false,
    // while 1 and 65 is applied.
    if (!choice || (choice->type == oldType && choice->lines == oldLines))
        return false;
    // The last argument is true only for a newly chosen screen; the calls that put an old screen
    // back pass false.
    layer.SetHalftone(choice->type, choice->lines, true);
    layer.RebuildHalftonePreview();
    return true;
}

// What a property dialog's OK changed of layer index: its row, its place
// in the picture and its objects' drawing.
TChange PropertiesSet(int32_t index)
{
    TChange change = TChange::Properties(index);
    change.AddPixels(index, NRECT());
    change.objects = TLayerRange::Of(index);
    change.relayout = true;
    return change;
}

} // namespace

TChange LayerSetMode(TEditContext& context, TLayerBlendMode mode)
{
    return SetActiveProperty(context, "Layer Property (Mode)", [mode](TMangaLayerProp& prop) { prop.mode = mode; });
}

TChange LayerSetOpacity(TEditContext& context, uint8_t alpha)
{
    return SetActiveProperty(
        context, "Layer Property (Opacity)", [alpha](TMangaLayerProp& prop) { prop.alpha = alpha; });
}

TChange LayerSetMask(TEditContext& context, int32_t index, TLayerMaskEdit edit)
{
    const CEditFrame frame(context, CEditFrame::Scope::Page);
    // A refused frame and an index without a layer both end as null, so the one test below covers
    // them and the document is not asked for on a refused frame.
    CMangaLayer* layer = frame ? frame.Document().GetLayer(index) : nullptr;
    if (!layer)
        return {};
    TMangaLayerProp& prop = layer->prop;
    frame.Undo().PushLayerProp(index, prop, edit == TLayerMaskEdit::ToggleClipping ? "Clipping" : "Mask");
    switch (edit) {
    case TLayerMaskEdit::ToggleClipping:
        prop.clipping = !prop.clipping;
        break;
    case TLayerMaskEdit::ToggleMasking:
        prop.masking = !prop.masking;
        break;
    case TLayerMaskEdit::MaskNormal:
        prop.maskingType = 0;
        break;
    case TLayerMaskEdit::MaskInverse:
        prop.maskingType = 1;
        break;
    }
    return Recomposed(index);
}

TChange LayerSetColour(TEditContext& context, int32_t index, uint32_t colour)
{
    const CEditFrame frame(context, CEditFrame::Scope::Page);
    CMangaLayer* layer = frame ? frame.Document().GetLayer(index) : nullptr;
    if (!layer)
        return {};
    frame.Undo().PushLayerProp(index, layer->prop, "LayerColor");
    layer->prop.color = colour;
    return Recomposed(index);
}

TChange LayerToggleLink(TEditContext& context, int32_t index)
{
    const CEditFrame frame(context, CEditFrame::Scope::Page);
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    if (!document.GetLayer(index) || index == document.GetActiveLayerIndex())
        return {};
    // The groups before the toggle, indexed by stack position, since toggling one layer can change
    // the group of others too.
    std::vector<int32_t> groups;
    for (int32_t i = 0; i < document.GetLayerCount(); ++i)
        groups.push_back(document.GetLayer(i)->group);
    frame.Undo().PushLayerLinks(document, "Link");
    document.ToggleLayerLink(index);
    TChange change;
    // Groups 3, 3, 5 before and 3, 5, 5 after would name index 1 alone.
    for (int32_t i = 0; i < document.GetLayerCount(); ++i)
        if (document.GetLayer(i)->group != groups[static_cast<size_t>(i)])
            change.properties.Add(i);
    return change;
}

TChange LayerSetProperties(TEditContext& context, int32_t index, const TMangaLayerProp& before,
    const TMangaLayerProp& chosen, const std::optional<THalftoneChoice>& halftone)
{
    const CEditFrame frame(context, CEditFrame::Scope::Page);
    CMangaLayer* layer = frame ? frame.Document().GetLayer(index) : nullptr;
    if (!layer)
        return {};
    // Records before rather than layer->prop, so undo returns to the state the dialog was opened
    // on.
    frame.Undo().PushLayerProp(index, before, "Layer Property");
    layer->prop = chosen;
    // Comes after the assignment, which overwrites the halftone fields as well and would otherwise
    // undo what SetHalftone stores.
    ApplyHalftoneChoice(*layer, halftone, before.halftoneType, before.halftoneLine);
    return PropertiesSet(index);
}

TChange LayerSetHalftone(
    TEditContext& context, int32_t index, const TMangaLayerProp& before, const std::optional<THalftoneChoice>& halftone)
{
    const CEditFrame frame(context, CEditFrame::Scope::Page);
    CMangaLayer* layer = frame ? frame.Document().GetLayer(index) : nullptr;
    if (!layer)
        return {};
    frame.Undo().PushLayerProp(index, before, "Layer Property (Halftone)");
    // False means no choice or the old screen chosen again, so whatever screen the dialog left on
    // the layer is replaced by the old one.
    if (!ApplyHalftoneChoice(*layer, halftone, before.halftoneType, before.halftoneLine))
        layer->SetHalftone(before.halftoneType, before.halftoneLine, false);
    return PropertiesSet(index);
}

TChange LayerSetSmoothing(TEditContext& context, uint8_t mode)
{
    CMangaLayer* layer = context.ActiveLayer();
    if (!layer)
        return {};
    layer->prop.aa = mode;
    const int32_t index = context.Engine()->GetActiveLayerIndex();
    TChange change = TChange::Objects(index);
    change.AddPixels(index, NRECT());
    change.relayout = true;
    return change;
}

TChange LayerRestoreProperties(TEditContext& context, int32_t index, const TMangaLayerProp& before)
{
    CMangaLayer* layer = context.Engine() ? context.Engine()->GetLayer(index) : nullptr;
    if (!layer)
        return {};
    // Writes the fields only; SetHalftone is not called here, which is left to
    // LayerRestoreHalftone.
    layer->prop = before;
    TChange change;
    change.relayout = true;
    return change;
}

TChange LayerRestoreHalftone(TEditContext& context, int32_t index, uint8_t type, int32_t lines)
{
    CMangaLayer* layer = context.Engine() ? context.Engine()->GetLayer(index) : nullptr;
    if (!layer)
        return {};
    layer->SetHalftone(type, lines, false);
    return TChange::Objects(index);
}

} // namespace kiln
