#include "commands/ApplyFilter.h"

#include "commands/CStoppableEdit.h"
#include "commands/EditChange.h"
#include "commands/EditFilterBracket.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "filters/GaussianBlur.h"
#include "filters/Mosaic.h"
#include "filters/MotionBlur.h"
#include "filters/Noise.h"
#include "filters/RadialBlur.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "util/Progress.h"
#include "util/TaskPool.h"

namespace kiln {

namespace {

// The layer's before-state is taken first, as its undo record, and the
// kernel then works on the layer itself, so a big layer is never held twice
// over. A run the user stops gets its pixels back from the record, which
// never entered the history. Only a finished run is recorded.
template <class Tiles>
TChange RunKind(TEditContext& context, const TFilterRun& run, TFilterScope& scope, Tiles& pixels,
    const std::function<void(TFilterScope&, Tiles&)>& kernel)
{
    if (!kernel)
        return {};
    CMangaEngine& document = *context.Engine();
    const CMangaLayer& layer = *document.GetActiveLayer();
    // Without an undo store a stop still needs the before-state.
    CMangaUndo scratch;
    CMangaUndo& undo = context.undo ? *context.undo : scratch;
    const NRECT area = scope.area;
    CStoppableEdit edit([&] { return undo.HoldPixels(pixels, area, document.GetActiveLayerIndex(), run.caption); });
    // A kernel that lost a buffer or a band ends early; memory refused is
    // then a stop to the edit, which puts the layer back.
    if (edit.Started())
        kernel(scope, pixels);
    if (!edit.Finish(context.undo, pixels)) {
        // A repaint while the run pumped messages may have shown part of
        // it; the page itself is unchanged.
        document.AddDirtyRect(area.x + layer.prop.ofsx, area.y + layer.prop.ofsy, area.width, area.height);
        return LayerPixelsEdited(layer, document.GetActiveLayerIndex(), area);
    }
    return EditFilterEnd(context);
}

} // namespace

TChange ApplyFilter(TEditContext& context, const TFilterRun& run)
{
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return {};
    const CMangaSelect* selection = document->GetActiveSelection();
    const ProgressBracket progress(true);
    // The kernels that split their work run it on every processor.
    CTaskPool pool;
    TFilterScope scope;
    scope.progress = CStoppableEdit::Progress();
    scope.pool = &pool;
    scope.maskX = layer->prop.ofsx;
    scope.maskY = layer->prop.ofsy;
    scope.mask = selection && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
    scope.area = EditFilterArea(*layer, selection);
    switch (layer->kind) {
    case TLayerKind::Bits32:
        return RunKind(context, run, scope, layer->pixels32, run.run32);
    case TLayerKind::Bits8:
        return RunKind(context, run, scope, layer->pixels8, run.run8);
    case TLayerKind::Bits1:
        return RunKind(context, run, scope, layer->pixels1, run.run1);
    case TLayerKind::Vector:
        break;
    }
    return {};
}

TFilterRun GaussianBlurRun(const TGaussianBlurParams& params)
{
    TFilterRun run;
    run.caption = "Filter (Gauss)";
    run.run32 = [params](TFilterScope& scope, CImageTile32& pixels) { GaussianBlur32(scope, pixels, pixels, params); };
    run.run8 = [params](TFilterScope& scope, CImageTile8& pixels) { GaussianBlur8(scope, pixels, pixels, params); };
    return run;
}

void ApplyGaussianBlur(TEditContext& context, const TGaussianBlurParams& params)
{
    ApplyFilter(context, GaussianBlurRun(params));
}

TFilterRun MosaicRun(int32_t cellWidth, int32_t cellHeight, int type)
{
    TFilterRun run;
    run.caption = "Filter (Mosaic)";
    // The kernel reads a copy taken before it writes.
    run.run32 = [=](TFilterScope& scope, CImageTile32& pixels) {
        CImageTile32 copy;
        copy.Assign(pixels);
        Mosaic32(scope, copy, pixels, cellWidth, cellHeight, type);
    };
    run.run8 = [=](TFilterScope& scope, CImageTile8& pixels) {
        CImageTile8 copy;
        copy.Assign(pixels);
        Mosaic8(scope, copy, pixels, cellWidth, cellHeight, type);
    };
    return run;
}

void ApplyMosaic(TEditContext& context, int32_t cellWidth, int32_t cellHeight, int type)
{
    ApplyFilter(context, MosaicRun(cellWidth, cellHeight, type));
}

TFilterRun NoiseRun(double strength, int mode)
{
    TFilterRun run;
    run.caption = "Filter (Noise)";
    run.run32 = [=](TFilterScope& scope, CImageTile32& pixels) {
        NRECT area = pixels.GetTileBounds();
        if (scope.mask) {
            NRECT selected = scope.mask->GetTileBounds();
            selected.x -= scope.maskX;
            selected.y -= scope.maskY;
            NRECT both;
            both.Intersect(area, selected);
            area = both;
        }
        if (area.width <= 0 || area.height <= 0)
            return;
        scope.area = area;
        AddNoise32(scope, pixels, strength, mode);
    };
    run.run8 = [=](TFilterScope& scope, CImageTile8& pixels) { AddNoise8(scope, pixels, strength); };
    run.run1 = [=](TFilterScope& scope, CImageTile1& pixels) { AddNoise1(scope, pixels, strength); };
    return run;
}

void ApplyMotionBlur(TEditContext& context, double strength, double angle)
{
    TFilterRun run;
    run.caption = "Filter (MotionBlur)";
    run.run32 = [=](TFilterScope& scope, CImageTile32& pixels) { MotionBlur32(scope, pixels, strength, angle); };
    run.run8 = [=](TFilterScope& scope, CImageTile8& pixels) { MotionBlur8(scope, pixels, strength, angle); };
    ApplyFilter(context, run);
}

void ApplyRadialBlur(TEditContext& context, double strength, int32_t cx, int32_t cy)
{
    TFilterRun run;
    run.caption = "Filter (RadialBlur)";
    run.run32 = [=](TFilterScope& scope, CImageTile32& pixels) { RadialBlur32(scope, pixels, strength, cx, cy); };
    run.run8 = [=](TFilterScope& scope, CImageTile8& pixels) { RadialBlur8(scope, pixels, strength, cx, cy); };
    ApplyFilter(context, run);
}

} // namespace kiln
