/*
 * Keeps the engine's display-side state: the dirty rectangle, the navigator's preview and reduced
 * page, the side pages, the composite caches and a memory total. Changing the preview size also
 * picks the reduced page's scale and redraws the vector layers' caches to match it. Side pages
 * fill a fixed array from the front, with sidePageCount marking the end of the used slots.
 */
#include "engine/CMangaEngine.h"

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/MemoryCount.h"
#include "image/COverlayImage.h"

namespace kiln {

namespace {

// The navigator's reduced page is at least 1/32 of the canvas.
constexpr double kMinReducedScale = 1.0 / 32.0;
// Five doublings take 1/32 to exactly 1, so the reduced page never exceeds the canvas.
constexpr int kReducedScaleSteps = 5;

int64_t ImageMemory(const CImage32& image)
{
    // The 64-bit first operand keeps the whole product from overflowing 32 bits.
    return int64_t { image.width } * 4 * image.height;
}

} // namespace

void CMangaEngine::AddDirtyRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    dirtyRect.Union(NRECT(x, y, w, h));
}

void CMangaEngine::SetAllDirty()
{
    AddDirtyRect(0, 0, width, height);
}

void CMangaEngine::SetPreviewSize(int32_t previewWidth, int32_t previewHeight)
{
    previewImage.Resize(previewWidth, previewHeight);
    // The smallest power-of-two scale at which the canvas is as wide as the
    // preview, so the navigator reduces from a page no larger than needed.
    double scale = kMinReducedScale;
    // For a canvas 4000 wide and a preview of 300, the widths tried are 125, 250 and 500, so the
    // scale stays at 1/8 for the remaining steps.
    for (int step = 0; step < kReducedScaleSteps; ++step) {
        if (previewWidth > width * scale)
            scale *= 2.0;
    }
    const auto reducedWidth = static_cast<int32_t>(width * scale);
    const auto reducedHeight = static_cast<int32_t>(height * scale);
    reducedImage.Resize(reducedWidth, reducedHeight);
    reducedScale = scale;
    // Vector caches share the reduced page's size, so each is resized before it is rendered again.
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        CMangaLayer& layer = *GetLayer(i);
        if (!layer.IsVector())
            continue;
        layer.vectorCache.Resize(reducedWidth, reducedHeight);
        layer.RenderVectorCache();
    }
}

// The engine owns the returned page, and ClearSidePages destroys it; null when all kMaxSidePages
// slots are taken.
COverlayImage* CMangaEngine::AddSidePage()
{
    if (sidePageCount >= kMaxSidePages)
        return nullptr;
    sidePages[sidePageCount] = std::make_unique<COverlayImage>();
    return sidePages[sidePageCount++].get();
}

COverlayImage* CMangaEngine::AddSidePageImage(const CImage32& image)
{
    COverlayImage* page = AddSidePage();
    if (page)
        page->SetImage(image);
    return page;
}

COverlayImage* CMangaEngine::GetSidePageImage(int32_t index) const
{
    return index >= 0 && index < sidePageCount ? sidePages[index].get() : nullptr;
}

void CMangaEngine::ClearSidePages()
{
    for (auto& page : sidePages)
        page.reset();
    sidePageCount = 0;
}

void CMangaEngine::ClearOverlay()
{
    compositeRows.Clear();
    compositeMarkedRows.Clear();
    compositeTiles.FreeTiles();
}

int64_t CMangaEngine::GetMemoryUsage() const
{
    int64_t bytes = ImageMemory(previewImage) + ImageMemory(reducedImage);
    bytes += TileMemorySize(strokeMask) + TileMemorySize(canvasMask) + TileMemorySize(strokeImage)
        + TileMemorySize(snapshot32) + TileMemorySize(snapshot8) + TileMemorySize(snapshot1)
        + TileMemorySize(selectionSnapshot) + TileMemorySize(rangeMask) + TileMemorySize(compositeTiles);
    for (int32_t i = 0; i < GetLayerCount(); ++i)
        bytes += GetLayer(i)->GetMemorySize();
    for (int32_t i = 0; i < selections.objects.GetCount(); ++i)
        bytes += selections.objects.Get(i)->GetMemorySize();
    return bytes;
}

} // namespace kiln
