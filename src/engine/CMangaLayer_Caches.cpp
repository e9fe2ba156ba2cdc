#include "engine/CMangaLayer.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/MemoryCount.h"
#include "engine/TVectorRenderParam.h"
#include "util/NRECT.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr int32_t kCacheGrid = 128;
constexpr int32_t kMinHalftoneLines = 5;
// Thumbnail box when the layer has no document to ask.
constexpr int32_t kDefaultThumbnailSize = 50;

} // namespace

void CMangaLayer::UpdateRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    RenderVectorCache();
    NRECT r(x, y, w, h);
    r.ExpandToGridSquare(kCacheGrid);
    UpdateMipmapRect(r.x, r.y, r.width, r.height);
    UpdateThumbnailRect(r.x, r.y, r.width, r.height);
    UpdateHalftoneRect(r.x, r.y, r.width, r.height);
}

void CMangaLayer::UpdateMipmapRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    NRECT r(x, y, w, h);
    r.ExpandToGridSquare(kCacheGrid);
    // TODO: update the levels over r only once the chains can; until then
    // the whole chain is rebuilt, which gives the same levels.
    if (r.OverlapsArea(GetWidth(), GetHeight()))
        RebuildMipmap();
}

void CMangaLayer::UpdateAllCaches()
{
    RenderVectorCache();
    switch (kind) {
    case TLayerKind::Bits32:
        mipmap32.Rebuild();
        break;
    case TLayerKind::Bits8:
        mipmap8.ResizeAndBuild();
        break;
    case TLayerKind::Bits1:
        mipmap1.ResizeAndBuild();
        break;
    case TLayerKind::Vector:
        break;
    }
    UpdateThumbnail();
    RebuildHalftonePreview();
}

void CMangaLayer::ClearAllCaches()
{
    ClearVectorCache();
    switch (kind) {
    case TLayerKind::Bits32:
        mipmap32.Clear();
        break;
    case TLayerKind::Bits8:
        mipmap8.Clear();
        break;
    case TLayerKind::Bits1:
        mipmap1.Clear();
        break;
    case TLayerKind::Vector:
        break;
    }
    ClearThumbnail();
    RebuildHalftonePreview();
}

void CMangaLayer::RebuildMipmap()
{
    switch (kind) {
    case TLayerKind::Bits32:
        mipmap32.Rebuild();
        break;
    case TLayerKind::Bits8:
        mipmap8.Rebuild();
        break;
    case TLayerKind::Bits1:
        mipmap1.Rebuild();
        break;
    case TLayerKind::Vector:
        break;
    }
}

void CMangaLayer::ResizeMipmap()
{
    switch (kind) {
    case TLayerKind::Bits32:
        mipmap32.Resize();
        break;
    case TLayerKind::Bits8:
        mipmap8.Resize();
        break;
    case TLayerKind::Bits1:
        mipmap1.Resize();
        break;
    case TLayerKind::Vector:
        break;
    }
}

void CMangaLayer::ResizeThumbnail()
{
    int32_t box = kDefaultThumbnailSize;
    if (owner && owner->system)
        box = owner->system->GetThumbnailSize();
    NRECT fitted;
    FitRectKeepAspect(box, box, GetWidth(), GetHeight(), fitted);
    thumbnail.Resize(fitted.width, fitted.height);
    thumbnailMask.Resize(fitted.width, fitted.height);
}

void CMangaLayer::ClearThumbnail()
{
    thumbnail.Fill(0);
    thumbnailMask.Fill(0);
}

void CMangaLayer::UpdateThumbnail() { RenderThumbnail(thumbnail, thumbnailMask); }

void CMangaLayer::UpdateThumbnailRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    RenderThumbnailRect(thumbnail, thumbnailMask, x, y, w, h);
}

void CMangaLayer::RenderThumbnail(CImage32& image32, CImage8& image8) const
{
    // A vector layer's thumbnail is drawn by RenderVectorImage.
    if (kind != TLayerKind::Vector)
        RenderThumbnailRect(image32, image8, 0, 0, GetWidth(), GetHeight());
}

void CMangaLayer::RenderThumbnailRect(CImage32&, CImage8&, int32_t, int32_t, int32_t, int32_t) const
{
    // TODO: stretch the tiles (or their quarter-size level) into the
    // thumbnail once the tiled area-average stretch exists; until then the
    // thumbnail keeps what it had (cleared for a new layer).
}

void CMangaLayer::RenderVectors(CImage32& image)
{
    if (kind != TLayerKind::Vector || !owner)
        return;
    TVectorRenderParam param;
    param.scaleX = static_cast<double>(image.width) / owner->width;
    param.scaleY = static_cast<double>(image.height) / owner->height;
    param.antialias = prop.aa;
    param.outputMode = true;
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        CMangaVector* object = vectors.objects.Get(i);
        if (object->prop.visible)
            object->Render(image, param);
    }
}

void CMangaLayer::RenderVectorImage(CImage32& image)
{
    if (kind != TLayerKind::Vector)
        return;
    image.Fill(0);
    RenderVectors(image);
    thumbnail.StretchFrom(image, 1, nullptr);
}

void CMangaLayer::RenderVectorCache() { RenderVectorImage(vectorCache); }

void CMangaLayer::ClearVectorCache() { vectorCache.Fill(0); }

void CMangaLayer::SetHalftone(uint8_t type, int32_t lines, bool reset)
{
    if (kind != TLayerKind::Bits8)
        return;
    if (lines < kMinHalftoneLines)
        lines = kMinHalftoneLines;
    prop.halftoneType = type;
    prop.halftoneLine = lines;
    if (type == 0) {
        halftone.Release();
    } else if (type == 1) {
        const int32_t dpi = owner ? owner->GetDPI() : kDefaultDpi;
        halftone.SetScreen(lines, dpi);
        if (reset) {
            pixels1.Resize(pixels8.Width(), pixels8.Height());
            mipmap1.Resize();
        }
    }
}

void CMangaLayer::ReapplyHalftone() { SetHalftone(prop.halftoneType, prop.halftoneLine, true); }

void CMangaLayer::RebuildHalftonePreview()
{
    if (kind != TLayerKind::Bits8)
        return;
    pixels1.FreeTiles();
    mipmap1.Clear();
    const NRECT bounds = pixels8.GetTileBounds();
    UpdateHalftoneRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

void CMangaLayer::UpdateHalftoneRect(int32_t, int32_t, int32_t, int32_t)
{
    if (kind != TLayerKind::Bits8 || prop.halftoneType == 0)
        return;
    // TODO: screen the 8-bit tiles into the preview over the rectangle and
    // update its chain once the halftone screening of tiles exists; until
    // then the preview stays empty.
}

int64_t CMangaLayer::GetMemorySize() const
{
    int64_t bytes = TileMemorySize(pixels1) + TileMemorySize(pixels8) + TileMemorySize(pixels32)
        + MipmapMemorySize(mipmap1) + MipmapMemorySize(mipmap8) + MipmapMemorySize(mipmap32)
        + int64_t { viewCache.width } * 4 * viewCache.height;
    if (kind == TLayerKind::Vector) {
        for (int32_t i = 0; i < vectors.objects.GetCount(); ++i)
            bytes += vectors.objects.Get(i)->GetMemorySize();
    }
    return bytes;
}

BltOp CMangaLayer::GetBlendOp() const { return GetLayerBlendInfo(prop.mode).opaqueOp; }

BltOp CMangaLayer::GetBlendOpAlpha() const { return GetLayerBlendInfo(prop.mode).alphaOp; }

} // namespace kiln
