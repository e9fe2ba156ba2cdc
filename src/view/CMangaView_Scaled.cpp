// The whole layer stack rendered at a scale straight from the layers' mip
// levels, with clipping and masking groups, and the document thumbnail
// built on it.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/LayerStack.h"
#include "view/CEngineViewDocument.h"

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xffffffffu;
constexpr int kBoxFilter = 1;

} // namespace

void CMangaView::RenderDocument(CImage32& destination, double scale)
{
    // Painted before the document check, so a view without a document still leaves a plain white
    // image instead of old pixels.
    destination.Fill(kWhite);
    CMangaEngine* document = Engine();
    if (!document)
        return;
    CMangaViewInfo info(this);
    info.SetZoom(scale);
    TLayerStackOptions stack;
    // The zoom is read back from info rather than taken from scale, so the mip level and the layer
    // positions both follow the value SetZoom kept.
    stack.place.scale = info.Zoom();
    stack.place.level = SelectMipLevel(stack.place.scale, stack.place.factor, stack.place.residual);
    stack.halftone = false;
    stack.sidePages = false;
    stack.floorScaledOrigin = true;
    stack.scaleReduced1Bit = true;
    stack.vectors = TVectorSource::VectorCache;
    CompositeLayerStack(*document, destination, stack);
}

void RenderDocumentThumbnail(CMangaEngine& document, CImage32& destination)
{
    CEngineViewDocument shown(document);
    CMangaView view;
    view.SetDocument(&shown);
    // The thumbnail borrows the document's own preview buffers, so their size is noted here and
    // put back below.
    const int32_t previewWidth = document.previewImage.width, previewHeight = document.previewImage.height;
    document.SetPreviewSize(destination.width, destination.height);
    view.RenderDocument(document.reducedImage, document.reducedScale);
    // Has to come before the second render, which draws over the same reducedImage.
    destination.StretchFrom(document.reducedImage, kBoxFilter, nullptr);
    // With the earlier size back, the page is rendered again so that reducedImage and previewImage
    // match it.
    document.SetPreviewSize(previewWidth, previewHeight);
    view.RenderDocument(document.reducedImage, document.reducedScale);
    document.previewImage.StretchCopy(document.reducedImage);
}

} // namespace kiln
