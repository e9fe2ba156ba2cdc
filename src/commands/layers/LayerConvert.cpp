#include "commands/layers/LayerConvert.h"

#include "commands/CEditFrame.h"
#include "commands/CStoppableEdit.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"

#include <memory>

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
    // The record first, held aside: refused, the layer is not touched. The
    // conversion rewrites the layer in place, and once memory ran out its
    // snapshot could not be unpacked back into it (that asks for tiles), so
    // a conversion refused part of the way keeps its record as the step
    // that gives the layer back.
    const auto record = [&](CMangaUndo& undo) { undo.PushLayer(layer, index, ConversionCaption(conversion)); };
    const auto convert = [&] {
        switch (conversion) {
        case TLayerConversion::To1bpp:
            document.ConvertTo1bpp(progress);
            break;
        case TLayerConversion::To8bpp:
        case TLayerConversion::To8bppBaked:
            document.ConvertTo8bpp(conversion == TLayerConversion::To8bppBaked, progress);
            break;
        case TLayerConversion::To32bpp:
            document.ConvertTo32bpp(progress);
            break;
        case TLayerConversion::Halftone:
            document.ApplyHalftone(progress);
            break;
        case TLayerConversion::Opaque:
            document.FillTransparentWhite(progress);
            break;
        case TLayerConversion::LineArt:
            document.ExtractLineArt(lineColour, progress);
            break;
        }
    };
    std::unique_ptr<TUndoData> held;
    if (!CStoppableEdit::HoldWhole(held, [&] { return frame.Undo().HoldRecord(record); }))
        return {};
    convert();
    frame.Undo().CommitHeld(std::move(held));
    TChange change = TChange::Layers(TLayerRange::Of(index));
    change.relayout = true;
    return change;
}

} // namespace kiln
