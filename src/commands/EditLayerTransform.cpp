#include "commands/EditLayerTransform.h"

#include "commands/CEditFrame.h"
#include "commands/EditChange.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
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
    // The whole layer is held: the lifted pixels are erased, the quad
    // drawn anywhere in it.
    const auto transform = [&](auto& tiles, const auto& floated) {
        return frame.WriteWhole(tiles, NRECT(0, 0, tiles.Width(), tiles.Height()), kCaption, [&] {
            view->EraseLiftedSource();
            TransformQuadFrom(tiles, centreX, centreY, angle, scaleX, scaleY, floated, option);
        });
    };
    bool whole = true;
    switch (layer.kind) {
    case TLayerKind::Bits1:
        option.smooth = 0;
        whole = transform(layer.pixels1, preview.float1);
        break;
    case TLayerKind::Bits8:
        whole = transform(layer.pixels8, preview.float8);
        break;
    case TLayerKind::Bits32:
        whole = transform(layer.pixels32, preview.float32);
        break;
    case TLayerKind::Vector:
        break;
    }
    if (!whole) {
        // The preview showed the layer changed: the page is drawn anew.
        view->EndTransformPreview();
        frame.Document().SetAllDirty();
        return {};
    }
    EditRefreshLayer(frame.Document(), layer);
    view->EndTransformPreview();
    return LayerObjectsEdited(layer, index);
}

} // namespace kiln
