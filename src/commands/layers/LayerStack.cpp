#include "commands/layers/LayerStack.h"

#include "commands/CEditFrame.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "engine/PageExchange.h"
#include "engine/TUndoData.h"
#include "image/CImageTile.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

// The layer that took index: the page is redrawn and the stack said.
TChange Added(int32_t index)
{
    TChange change = TChange::Layers(TLayerRange::Of(index));
    change.redraw = true;
    return change;
}

} // namespace

TChange LayerAdd(TEditContext& context, TLayerKind kind)
{
    const CEditFrame frame(context, CEditFrame::Scope::Page);
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    CMangaLayer* (CMangaEngine::*add)(int32_t*) = &CMangaEngine::AddLayer32;
    const char* caption = "Layer Add (32bpp)";
    switch (kind) {
    case TLayerKind::Bits1:
        add = &CMangaEngine::AddLayer1;
        caption = "Layer Add (1bpp)";
        break;
    case TLayerKind::Bits8:
        add = &CMangaEngine::AddLayer8;
        caption = "Layer Add (8bpp)";
        break;
    case TLayerKind::Bits32:
        break;
    case TLayerKind::Vector:
        add = &CMangaEngine::AddVectorLayer;
        caption = "Layer Add (Vector)";
        break;
    }
    if (!(document.*add)(nullptr))
        return {};
    const int32_t index = document.GetActiveLayerIndex();
    frame.Undo().PushLayerAdd(index, caption);
    if (kind != TLayerKind::Vector)
        document.SetActiveLayer(index);
    else if (context.view)
        context.view->UpdateLayout(true, false, -1);
    if (kind != TLayerKind::Bits1)
        document.SetModified();
    return Added(index);
}

TChange LayerCopy(TEditContext& context)
{
    const CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    // From here no buffer is asked for after the first one refused.
    const CFirstRefusalScope refusal;
    CMangaEngine& document = frame.Document();
    const int32_t active = document.GetActiveLayerIndex();
    const int32_t ids = document.layerIdCounter;
    if (!document.CopyLayer(nullptr))
        return {};
    const int32_t index = document.GetActiveLayerIndex();
    if (!RunRefusable([&] { frame.Undo().PushLayerAdd(index, "Layer (Copy)"); })) {
        // No step for it, so no copy either, and the next new layer takes
        // the name this one took.
        document.DeleteLayer(index);
        document.SetActiveLayer(active);
        document.layerIdCounter = ids;
        return {};
    }
    document.SetActiveLayer(index);
    return Added(index);
}

TChange LayerRasterize(TEditContext& context)
{
    const CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    const CFirstRefusalScope refusal;
    CImageTile32 raster;
    // False for anything but a vector layer of a page: no layer then. A
    // picture memory could not hold whole makes no layer either.
    bool drawn = false;
    if (!RunRefusable([&] {
            drawn
                = raster.Resize(document.width, document.height) && frame.Layer()->RasterizeVectorsTo(raster, nullptr);
        })
        || !drawn)
        return {};
    CMangaLayer* layer = document.AddLayer32(nullptr);
    if (!layer)
        return {};
    const int32_t index = document.GetActiveLayerIndex();
    frame.Undo().PushLayerAdd(index, "Layer (Rasterize)");
    // The picture moves in: nothing more is asked of the heap for it.
    layer->pixels32.Swap(raster);
    EditRefreshLayer(document, *layer);
    return Added(index);
}

TChange LayerDelete(TEditContext& context)
{
    const CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    const int32_t index = frame.LayerIndex();
    // A layer whose record memory cannot hold is not deleted: it could not
    // come back.
    const CFirstRefusalScope refusal;
    if (!RunRefusable([&] { frame.Undo().PushLayerDelete(*frame.Layer(), index, "Layer (Delete)"); }))
        return {};
    frame.Document().DeleteLayer(index);
    TChange change = TChange::Layers(TLayerRange::Of(index));
    change.relayout = true;
    return change;
}

TChange LayerCombine(TEditContext& context)
{
    const CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    const int32_t index = frame.LayerIndex();
    // The bottom layer has nothing to combine into: no record.
    if (index < 1)
        return {};
    // The record first, held aside: a merge that could not be recorded
    // does not happen, and one that ran out of memory records nothing.
    const CFirstRefusalScope refusal;
    std::unique_ptr<TUndoData> record;
    if (!RunRefusable([&] {
            record = frame.Undo().HoldRecord([&](CMangaUndo& undo) {
                undo.PushLayerCombine(
                    *document.GetLayer(index), index, *document.GetLayer(index - 1), index - 1, "Layer (Combine)");
            });
        })
        || !document.MergeDown(index))
        return {};
    frame.Undo().CommitHeld(std::move(record));
    // The lower layer holds the picture of both; the upper one went.
    TChange change = TChange::Layers(TLayerRange::Span(index - 1, index));
    change.relayout = true;
    return change;
}

} // namespace kiln
