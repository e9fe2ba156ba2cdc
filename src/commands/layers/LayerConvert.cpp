#include "commands/layers/LayerConvert.h"

#include "commands/CEditFrame.h"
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
    // Memory refused on the way puts the layer back from its record, and
    // nothing is recorded.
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
    if (!frame.RecordWhole(record, convert, &layer))
        return {};
    TChange change = TChange::Layers(TLayerRange::Of(index));
    change.relayout = true;
    return change;
}

} // namespace kiln
