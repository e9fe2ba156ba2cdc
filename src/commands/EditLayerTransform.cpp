#include "commands/EditLayerTransform.h"

#include "commands/CEditFrame.h"
#include "commands/EditChange.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "image/QuadFill.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

#include <cmath>

namespace kiln {

namespace {

constexpr const char* kCaption = "Layer Transform";

} // namespace

TChange EditLayerTransform(TEditContext& context, bool filter)
{
    CMangaView* view = context.view;
    if (!view || !view->Preview().transformPreview)
        return {};
    CEditFrame frame(context, CEditFrame::Scope::Layer);
    if (!frame)
        return {};
    CMangaLayer& layer = *frame.Layer();
    const TViewPreviewState& preview = view->Preview();
    // The centre in layer pixels: the offset moves by whole pixels.
    const DPoint centre = view->GetTransformCentre();
    const double cx = centre.x - layer.prop.ofsx, cy = centre.y - layer.prop.ofsy;
    const double angle = view->GetTransformAngle();
    const double scaleX = preview.transformScaleX, scaleY = preview.transformScaleY;

    view->RestoreLiftedPixels();
    if (!view->IsTransformModified()) {
        view->EndTransformPreview();
        return {};
    }
    TTransformOption option;
    option.smooth = filter ? 1 : 0;
    // Floored, not truncated: a centre left of or above the layer's origin
    // moves by the same whole pixels as one inside it.
    const int32_t centreX = TruncCoord(std::floor(cx)), centreY = TruncCoord(std::floor(cy));
    const int32_t index = frame.LayerIndex();
    CMangaUndo& undo = frame.Undo();
    switch (layer.kind) {
    case TLayerKind::Bits1:
        undo.PushPixels1(layer.pixels1, NRECT(0, 0, layer.pixels1.Width(), layer.pixels1.Height()), index, kCaption);
        view->EraseLiftedSource();
        option.smooth = 0;
        TransformQuadFrom(layer.pixels1, centreX, centreY, angle, scaleX, scaleY, preview.float1, option);
        break;
    case TLayerKind::Bits8:
        undo.PushPixels8(layer.pixels8, NRECT(0, 0, layer.pixels8.Width(), layer.pixels8.Height()), index, kCaption);
        view->EraseLiftedSource();
        TransformQuadFrom(layer.pixels8, centreX, centreY, angle, scaleX, scaleY, preview.float8, option);
        break;
    case TLayerKind::Bits32:
        undo.PushPixels32(
            layer.pixels32, NRECT(0, 0, layer.pixels32.Width(), layer.pixels32.Height()), index, kCaption);
        view->EraseLiftedSource();
        TransformQuadFrom(layer.pixels32, centreX, centreY, angle, scaleX, scaleY, preview.float32, option);
        break;
    case TLayerKind::Vector:
        break;
    }
    EditRefreshLayer(frame.Document(), layer);
    view->EndTransformPreview();
    return LayerObjectsEdited(layer, index);
}

} // namespace kiln
