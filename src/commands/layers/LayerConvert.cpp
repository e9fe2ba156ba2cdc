#include "commands/layers/LayerConvert.h"

#include "commands/CEditFrame.h"
#include "commands/CStoppableEdit.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"

namespace kiln {

namespace {

const char* ConversionCaption(TLayerConversion conversion)
{
    switch (conversion) {
    case TLayerConversion::To1bpp:
        return "Layer (to 1bpp)";
    case TLayerConversion::To8bpp:
    case TLayerConversion::To8bppBaked:
        return "Layer (to 8bpp)";
    case TLayerConversion::To32bpp:
        return "Layer (to 32bpp)";
    case TLayerConversion::Halftone:
        return "Layer (fix)";
    case TLayerConversion::Opaque:
        return "Layer (Opaque)";
    case TLayerConversion::LineArt:
        return "Layer (Line)";
    }
    return "";
}

} // namespace

TChange LayerConvert(TEditContext& context, TLayerConversion conversion, uint32_t lineColour, ProgressCallback progress)
{
    const CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    const int32_t index = frame.LayerIndex();
    CMangaLayer& layer = *frame.Layer();
    // The record held aside first; the new pixels are then built beside the
    // layer and exchanged in only when whole, and the record becomes the
    // step. Stopped or refused memory before that, the layer was never
    // changed: nothing is put back, so nothing asks for memory.
    CStoppableEdit edit([&] { return frame.Undo().HoldLayer(layer, index, ConversionCaption(conversion)); });
    if (!edit.Run(&frame.Undo(), layer,
            [&](TBuiltPixels& built) { return document.BuildConversion(conversion, lineColour, progress, built); }))
        return {};
    document.SnapshotActiveLayer();
    TChange change = TChange::Layers(TLayerRange::Of(index));
    change.relayout = true;
    return change;
}

} // namespace kiln
