/*
 * Grows or shrinks the content of the active layer by n, as one undo step over the whole layer.
 * Both commands share one routine, which differs only in the caption and in the dilate or erode
 * call chosen for the layer's depth.
 */
#include "commands/EditLayerExtend.h"

#include "commands/CEditFrame.h"
#include "engine/CMangaLayer.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"
#include "image/DilateErodeTile1.h"
#include "image/DilateMask8.h"
#include "image/ErodeMask8.h"
#include "util/NRECT.h"

namespace kiln {

namespace {

void RunLayerWindow(TEditContext& context, int32_t n, ProgressCallback progress, bool extend)
{
    CEditFrame frame(context, CEditFrame::Scope::AnyLayer, CEditFrame::Length::Busy);
    if (!frame)
        return;
    CMangaLayer& layer = *frame.Layer();
    const char* caption = extend ? "Layer (Extend)" : "Layer (Shrink)";
    // A stop is not reported on: the undo step holds the layer as it was.
    // Memory refused puts the layer back and records nothing.
    bool whole = true;
    // Only 1-bit and 8-bit layers are written. For another kind whole keeps its initial true, so
    // the layer is refreshed with its pixels untouched and no undo step recorded.
    if (layer.kind == TLayerKind::Bits1) {
        CImageTile1& pixels = layer.pixels1;
        // The record spans the full layer because the selection is not consulted: pixels anywhere
        // on it may change.
        whole = frame.WriteWhole(pixels, NRECT(0, 0, pixels.Width(), pixels.Height()), caption,
            [&] { extend ? DilateTile1(pixels, n, progress) : ErodeTile1(pixels, n, progress); });
    } else if (layer.kind == TLayerKind::Bits8) {
        CImageTile8& pixels = layer.pixels8;
        whole = frame.WriteWhole(pixels, NRECT(0, 0, pixels.Width(), pixels.Height()), caption,
            [&] { extend ? DilateMask8(pixels, n, progress) : ErodeMask8(pixels, n, progress); });
    }
    if (!whole)
        return;
    EditRefreshLayer(frame.Document(), layer);
}

} // namespace

void EditLayerExtend(TEditContext& context, int32_t n, ProgressCallback progress)
{
    RunLayerWindow(context, n, progress, true);
}

void EditLayerShrink(TEditContext& context, int32_t n, ProgressCallback progress)
{
    RunLayerWindow(context, n, progress, false);
}

} // namespace kiln
