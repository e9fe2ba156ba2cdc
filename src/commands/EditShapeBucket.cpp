// The bucket fill: a grown region painted into a raster layer, or traced
// into a polygon object on a vector layer.
#include "commands/EditShapeBucket.h"

#include "brush/StrokeSmoothing.h"
#include "commands/CEditFrame.h"
#include "commands/EditRefreshVector.h"
#include "commands/TEditContext.h"
#include "commands/TraceMaskContour.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaVector.h"
#include "engine/FloodFillRendered.h"
#include "image/CImageTile.h"
#include "image/ColorModels.h"
#include "image/DilateMask8.h"
#include "image/FloodFillTile.h"
#include "image/SmoothMaskEdges.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "util/Progress.h"

#include <optional>

namespace kiln {

namespace {

constexpr int kBucketName = 38;

// The layer's pixels as the page shows them: the layer image itself when
// it lies on the page pixel for pixel, otherwise a page-sized copy placed
// at the layer's offset (which need not be a whole number of tiles).
template <class Tile> class PageAligned {
public:
    PageAligned(const Tile& image, const CMangaLayer& layer, const CMangaEngine& document)
        : m_image(&image)
    {
        if (layer.prop.ofsx == 0 && layer.prop.ofsy == 0 && image.Width() == document.width
            && image.Height() == document.height)
            return;
        m_copy.Resize(document.width, document.height);
        m_copy.PlaceAt(layer.prop.ofsx, layer.prop.ofsy, image);
        m_image = &m_copy;
    }
    const Tile& Image() const { return *m_image; }

private:
    const Tile* m_image;
    Tile m_copy;
};

// The region in the sample the tool state names, marked 255 in mask.
bool GrowRegion(CEditFrame& frame, CImageTile8& mask, int32_t x, int32_t y, int32_t sample, int32_t threshold,
    const NRECT* limit, ProgressCallback progress)
{
    CMangaEngine& document = frame.Document();
    if (sample == 0) {
        const bool grown = FloodFillRendered(document, mask, x, y, 255, threshold, false, limit, progress);
        document.ClearOverlay();
        return grown;
    }
    const CMangaLayer& layer = *frame.Layer();
    switch (layer.kind) {
    case TLayerKind::Bits32: {
        const PageAligned<CImageTile32> reference(layer.pixels32, layer, document);
        return FloodFillTile32(reference.Image(), mask, x, y, 255, threshold, limit, progress);
    }
    case TLayerKind::Bits8: {
        const PageAligned<CImageTile8> reference(layer.pixels8, layer, document);
        return FloodFillTile8(reference.Image(), mask, x, y, 255, threshold, limit, progress);
    }
    case TLayerKind::Bits1: {
        const PageAligned<CImageTile1> reference(layer.pixels1, layer, document);
        return FloodFillTile1(reference.Image(), mask, x, y, 255, threshold, limit, progress);
    }
    case TLayerKind::Vector:
        break;
    }
    return false;
}

void FillRaster(CEditFrame& frame, const CMangaControl& tools, int32_t x, int32_t y, uint32_t colour, int32_t extend,
    const NRECT* limit, ProgressCallback progress)
{
    CImageTile8 mask;
    mask.Resize(frame.Document().width, frame.Document().height);
    bool done = GrowRegion(frame, mask, x, y, tools.bucketSource, tools.bucketThreshold, limit, progress);
    if (done && extend > 0)
        done = DilateMask8(mask, extend, progress);
    if (!done)
        return;
    if (tools.bucketAA)
        SmoothMaskEdges(mask, mask.GetTileBounds());
    // The paint can be stopped too, until the layer is refreshed.
    frame.FillMask(colour, mask, "Fill (Bucket)", progress);
}

void AddPolygon(CEditFrame& frame, const CMangaControl& tools, int32_t x, int32_t y, uint32_t colour,
    const NRECT* limit, ProgressCallback progress)
{
    CMangaEngine& document = frame.Document();
    PointList outline;
    {
        CImageTile1 mask;
        mask.Resize(document.width, document.height);
        // A Stop still waiting after the last report of the growth ends
        // the fill as well.
        const bool grown = FloodFillRenderedExact(document, mask, x, y, 1, limit, progress) && EndStoppablePart();
        document.ClearOverlay();
        if (!grown)
            return;
        TraceMaskContour(mask, x, y, outline, true);
    }
    ReduceContourPoints(outline, 15.0, false);
    ReduceContourPoints(outline, 5.0, false);
    if (outline.empty())
        return;
    CMangaVector* object = frame.AddVectorObject("Add (Bucket)", kBucketName);
    if (!object)
        return;
    object->prop.aa = tools.fillAA;
    object->SetPolygon(outline, false, 0.5);
    object->prop.color = colour;
    object->prop.alpha = 255;
    EditRefreshVectorLayer(frame.Context(), *frame.Layer(), object);
}

} // namespace

void EditShapeBucket(
    TEditContext& context, int32_t x, int32_t y, uint32_t colour, int32_t extend, ProgressCallback progress)
{
    CMangaEngine* document = context.Engine();
    const CMangaControl* tools = context.control;
    if (!document || !tools)
        return;
    // Holding Ctrl fills black areas too.
    if (tools->bucketProtect && !IsKeyDown(VK_CONTROL) && IsBlackRgb(document->PickRenderedColor(x, y)))
        return;
    CEditFrame frame(context, CEditFrame::Scope::Layer);
    if (!frame)
        return;
    frame.HoldBusy();

    std::optional<NRECT> limit;
    if (const CMangaSelect* selection = frame.Selection(); selection && selection->mask.HasAnyTile()) {
        if (selection->mask.GetPixel(x, y) == 0)
            return;
        limit = selection->mask.GetUsedRect();
    }
    frame.OpenProgress();
    colour |= 0xff000000u;
    const NRECT* bounds = limit ? &*limit : nullptr;
    if (frame.Layer()->IsVector())
        AddPolygon(frame, *tools, x, y, colour, bounds, progress);
    else
        FillRaster(frame, *tools, x, y, colour, extend, bounds, progress);
}

} // namespace kiln
