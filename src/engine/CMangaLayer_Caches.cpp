/*
 * Keeps the pictures derived from a layer's content in step with it: the mip levels, the
 * thumbnail, the halftone preview of an 8-bit layer and the raster of a vector layer. Data flows
 * from pixels to levels to thumbnail, so levels are refreshed first; vector objects are drawn into
 * vectorCache and shrunk from there. A thumbnail refresh may be put off: its rectangle waits in
 * thumbnailOwed until SettleThumbnail draws it, which must happen before the levels it was owed
 * for change. KeepLevels and PutBackLevels save and restore levels for two numbered states.
 * StartAllCaches, BuildCacheBand and FinishAllCaches, in that order, do UpdateAllCaches in steps.
 */
#include "engine/CMangaLayer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/MemoryCount.h"
#include "engine/TVectorRenderParam.h"
#include "image/MipmapThumbnail.h"
#include "image/RowOps.h"
#include "image/TBltInfo32.h"
#include "util/NRECT.h"
#include "util/Progress.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr int32_t kCacheGrid = 128;
// The depth to which a chain's levels are refreshed at once, or settled when SettleOwed gets a
// null rectangle.
constexpr int kCacheLevels = 7;
// Height of the bands a vector layer is rasterised in, so that only one
// page-wide band image is held at a time.
constexpr int32_t kRasterBand = 256;
constexpr int32_t kMinHalftoneLines = 5;
// Thumbnail box when the layer has no document to ask.
constexpr int32_t kDefaultThumbnailSize = 50;

// f(chain) on the mip chain of the layer's kind; nothing for a vector
// layer.
template <class Layer, class F> void ForKindChain(Layer& layer, const F& f)
{
    // Layer is deduced const or not, so const methods hand f a const chain. For a vector layer f
    // never runs: results that callers collect through captures keep their initial value, which is
    // why those start at 0 or false.
    switch (layer.kind) {
    case TLayerKind::Bits32:
        f(layer.mipmap32);
        break;
    case TLayerKind::Bits8:
        f(layer.mipmap8);
        break;
    case TLayerKind::Bits1:
        f(layer.mipmap1);
        break;
    case TLayerKind::Vector:
        break;
    }
}

// The pixels of rectangle r of a thumbnail as bytes, and back.
template <class Image> void SaveThumbnailRect(const Image& image, const NRECT& r, std::vector<uint8_t>& bytes)
{
    const size_t row = static_cast<size_t>(r.width) * sizeof(*image.Data());
    bytes.resize(row * r.height);
    for (int32_t y = 0; y < r.height; ++y)
        std::memcpy(bytes.data() + row * y, image.Data() + static_cast<size_t>(r.y + y) * image.width + r.x, row);
}

// Expects bytes saved for a rectangle of the same size from an image of the same pixel type.
// SettleThumbnail ensures this by checking kind and thumbnail size with FitsThumbnailDraw first.
template <class Image> void LoadThumbnailRect(Image& image, const NRECT& r, const std::vector<uint8_t>& bytes)
{
    const size_t row = static_cast<size_t>(r.width) * sizeof(*image.Data());
    for (int32_t y = 0; y < r.height; ++y)
        std::memcpy(image.Data() + static_cast<size_t>(r.y + y) * image.width + r.x, bytes.data() + row * y, row);
}

} // namespace

void CMangaLayer::UpdateRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // For a vector layer this call does all the work, thumbnail included; the rectangle steps
    // below do nothing for that kind.
    RenderVectorCache();
    NRECT r(x, y, w, h);
    r.ExpandToGridSquare(kCacheGrid);
    UpdateMipmapRect(r.x, r.y, r.width, r.height);
    // Must follow the level refresh, since the thumbnail is drawn from the mip chain.
    UpdateThumbnailRect(r.x, r.y, r.width, r.height);
    UpdateHalftoneRect(r.x, r.y, r.width, r.height);
}

// Like UpdateRect, but leaves the thumbnail, and with levels set the mip levels, to their next
// reader. With levels false the chain is not marked stale, so its levels must already match the
// pixels. When the thumbnail is not drawn from level 2, everything is refreshed at once.
void CMangaLayer::UpdateRectThumbnailOnRead(int32_t x, int32_t y, int32_t w, int32_t h, bool levels)
{
    if (!ThumbnailFromLevel2()) {
        UpdateRect(x, y, w, h);
        return;
    }
    RenderVectorCache();
    NRECT r(x, y, w, h);
    r.ExpandToGridSquare(kCacheGrid);
    // Another owed rectangle is drawn from the levels it was owed for; the
    // same one is drawn over whole anyway, from the levels as they will be.
    if (thumbnailOwed != r)
        SettleThumbnail();
    // The levels are refreshed when next read too: at 100 % the display
    // reads none of them, and stepping through the history only adds to
    // the rectangle owed.
    if (levels)
        UpdateLevelsRect(r, true);
    thumbnailOwed = r;
    // The halftone preview is not put off: it is screened now, straight from pixels8.
    UpdateHalftoneRect(r.x, r.y, r.width, r.height);
}

// Tells whether the thumbnail at its present width is drawn from level 2 and that level exists.
// SettleThumbnail relies on this when it dereferences HeldLevel(2) without a check. A vector layer
// gives false, having no chain.
bool CMangaLayer::ThumbnailFromLevel2() const
{
    switch (kind) {
    case TLayerKind::Bits32:
        return mipmap32.Base() && mipmap32.HeldLevel(2) && ThumbnailSourceLevel(mipmap32, thumbnail.width) == 2;
    case TLayerKind::Bits8:
        return mipmap8.Base() && mipmap8.HeldLevel(2) && ThumbnailSourceLevel(mipmap8, thumbnailMask.width) == 2;
    case TLayerKind::Bits1:
        return mipmap1.Base() && mipmap1.HeldLevel(2) && ThumbnailSourceLevel(mipmap1, thumbnailMask.width) == 2;
    case TLayerKind::Vector:
        break;
    }
    return false;
}

// The count serves as a stamp of the levels' content: a thumbnail drawn at count 12 can be reused
// while the count is still 12. A vector layer gives 0.
uint64_t CMangaLayer::LevelWrites() const
{
    uint64_t writes = 0;
    ForKindChain(*this, [&writes](const auto& chain) { writes = chain.Writes(); });
    return writes;
}

// The count alone is not enough: another kind has another chain with its own count, and a resized
// thumbnail needs other pixels. A draw whose writes is all ones is one marked as holding nothing
// usable.
bool CMangaLayer::FitsThumbnailDraw(const TThumbnailDraw& draw, const NRECT& grid) const
{
    const bool mask = kind != TLayerKind::Bits32;
    return draw.writes == LevelWrites() && draw.grid == grid && draw.kind == kind
        && draw.width == (mask ? thumbnailMask.width : thumbnail.width)
        && draw.height == (mask ? thumbnailMask.height : thumbnail.height);
}

// Draws the owed rectangle, if there is one, and clears the debt. It is const because readers call
// for it too, so it changes the thumbnails and bookkeeping of a const layer. A drawing made from
// level 2 is also saved in thumbnailDrawn, to be copied back when the same rectangle is owed from
// the same levels.
void CMangaLayer::SettleThumbnail() const
{
    if (thumbnailOwed.IsNull())
        return;
    const NRECT r = thumbnailOwed;
    thumbnailOwed = NRECT();
    const bool level2 = ThumbnailFromLevel2();
    if (level2) {
        // The drawing reads level 2: brought up to date first, so that its
        // count of writes names the levels drawn from.
        ForKindChain(*this, [](const auto& chain) { chain.Settle(2); });
        // Stepping back and forth through the history draws one rectangle
        // from the same levels again and again (they were put back).
        if (FitsThumbnailDraw(thumbnailDrawn, r)) {
            const TThumbnailDraw& d = thumbnailDrawn;
            if (kind == TLayerKind::Bits32)
                LoadThumbnailRect(thumbnail, d.target, d.pixels);
            else
                LoadThumbnailRect(thumbnailMask, d.target, d.pixels);
            return;
        }
    }
    RenderThumbnailRect(thumbnail, thumbnailMask, r.x, r.y, r.width, r.height);
    TThumbnailDraw& d = thumbnailDrawn;
    // Marked unusable before anything is stored, so the early returns below cannot leave old
    // pixels that seem to fit. The real count is written last, once all the other fields are in
    // place.
    d.writes = ~uint64_t { 0 };
    if (!level2)
        return;
    const bool mask = kind != TLayerKind::Bits32;
    const int32_t w = mask ? thumbnailMask.width : thumbnail.width;
    const int32_t h = mask ? thumbnailMask.height : thumbnail.height;
    NRECT target;
    bool drawn = false;
    ForKindChain(*this, [&](const auto& chain) {
        const auto* level = chain.HeldLevel(2);
        // target is the part of the thumbnail that r covers, in thumbnail pixels; only that part
        // is saved. When there is none, thumbnailDrawn stays marked unusable.
        drawn = Level2ThumbnailTarget(level->Width(), level->Height(), w, h, r.x, r.y, r.width, r.height, target);
    });
    if (!drawn)
        return;
    if (mask)
        SaveThumbnailRect(thumbnailMask, target, d.pixels);
    else
        SaveThumbnailRect(thumbnail, target, d.pixels);
    d.grid = r;
    d.target = target;
    d.kind = kind;
    d.width = w;
    d.height = h;
    d.writes = LevelWrites();
}

// Pays what is owed except for rect, which the caller is about to refresh or owe again. A null
// rect excepts nothing: the thumbnail and all levels are brought up to date.
void CMangaLayer::SettleOwed(const NRECT& rect) const
{
    if (thumbnailOwed != rect)
        SettleThumbnail();
    ForKindChain(*this, [&rect](const auto& chain) {
        if (rect.IsNull())
            chain.Settle(kCacheLevels);
        else
            chain.SettleOtherThan(rect.x, rect.y, rect.width, rect.height);
    });
}

void CMangaLayer::KeepLevels(uint64_t state, const NRECT& grid) const
{
    // 4 << 20 is 4194304 pixels: a grid of 2048 x 2048 is still kept, one of 2176 x 2048 is not.
    // The product is taken in 64 bits so that large sides cannot overflow.
    constexpr int64_t kMaxKeptPixels = int64_t { 4 } << 20;
    if (state == 0 || int64_t { grid.width } * grid.height > kMaxKeptPixels)
        return;
    // The slot of this state, else the one kept longer ago.
    std::unique_ptr<TKeptLevels>* slot = &keptLevels[0];
    if (keptLevels[1] && keptLevels[1]->state == state)
        slot = &keptLevels[1];
    else if (!(keptLevels[0] && keptLevels[0]->state == state)) {
        // After the swap the newer entry sits in slot 0 and the older one is overwritten in slot
        // 1. Keeping states 5, 6 and 7 in turn leaves 6 in slot 0 and 7 in slot 1.
        std::swap(keptLevels[0], keptLevels[1]);
        slot = &keptLevels[1];
    }
    if (!*slot)
        *slot = std::make_unique<TKeptLevels>();
    TKeptLevels& kept = **slot;
    bool done = false;
    ForKindChain(*this, [&grid, &kept, &done](const auto& chain) {
        done = chain.Keep(grid.x, grid.y, grid.width, grid.height, kept.For(chain));
    });
    // State 0 marks the slot as holding nothing: PutBackLevels refuses state 0, so a failed Keep
    // can never be found again.
    kept.state = done ? state : 0;
    // The thumbnail drawn last over the rectangle comes along when it was
    // drawn from the levels kept.
    if (done && FitsThumbnailDraw(thumbnailDrawn, grid))
        kept.thumbnail = thumbnailDrawn;
    else
        kept.thumbnail.writes = ~uint64_t { 0 };
}

// Restores the levels kept for state over grid. False means they were not put back, so the caller
// still has to refresh them from the pixels.
bool CMangaLayer::PutBackLevels(uint64_t state, const NRECT& grid)
{
    if (state == 0 || !ThumbnailFromLevel2())
        return false;
    for (const std::unique_ptr<TKeptLevels>& slot : keptLevels) {
        if (!slot || slot->state != state)
            continue;
        bool done = false;
        ForKindChain(*this, [&grid, &slot, &done](auto& chain) {
            done = chain.PutBack(grid.x, grid.y, grid.width, grid.height, slot->For(chain));
        });
        // The levels are those the kept thumbnail was drawn from again.
        if (done && slot->thumbnail.writes != ~uint64_t { 0 }) {
            thumbnailDrawn = slot->thumbnail;
            // Putting levels back may itself change the count, so the count stored with the
            // thumbnail is replaced by the present one. Without this FitsThumbnailDraw would
            // reject the pixels and SettleThumbnail would draw them again.
            thumbnailDrawn.writes = LevelWrites();
        }
        return done;
    }
    return false;
}

void CMangaLayer::UpdateMipmapRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The levels follow the rectangle down exactly, so a dab's refresh
    // reduces the dab's pixels, not the whole tiles around it.
    SettleThumbnail();
    UpdateLevelsRect(NRECT(x, y, w, h), false);
}

// With defer the chain only notes the rectangle and reduces it when settled; otherwise the levels
// are recomputed now. It does not settle the thumbnail, so callers do that first where an older
// debt must be drawn from the old levels.
void CMangaLayer::UpdateLevelsRect(const NRECT& r, bool defer)
{
    ForKindChain(*this, [&r, defer](auto& chain) {
        if (defer)
            chain.DeferRect(r.x, r.y, r.width, r.height);
        else
            chain.UpdateRect(r.x, r.y, r.width, r.height, kCacheLevels);
    });
}

void CMangaLayer::UpdateAllCaches()
{
    SettleThumbnail();
    RenderVectorCache();
    switch (kind) {
    case TLayerKind::Bits32:
        // Unlike the other two kinds, this chain is not resized here. After a change of the size
        // of pixels32, ResizeMipmap must come first, as TakePixels does through ResizePixelCaches.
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

int32_t CMangaLayer::StartAllCaches(bool keepFirstLevel)
{
    SettleThumbnail();
    RenderVectorCache();
    // The builds UpdateAllCaches chooses for each kind.
    switch (kind) {
    case TLayerKind::Bits32:
        return mipmap32.StartBuild(false, keepFirstLevel);
    case TLayerKind::Bits8:
        return mipmap8.StartBuild(true, keepFirstLevel);
    case TLayerKind::Bits1:
        return mipmap1.StartBuild(true, keepFirstLevel);
    case TLayerKind::Vector:
        break;
    }
    // A vector layer has no chain to build; its raster and thumbnail were already drawn above.
    return 0;
}

void CMangaLayer::BuildCacheBand(int32_t band)
{
    ForKindChain(*this, [band](auto& chain) { chain.BuildBand(band); });
}

void CMangaLayer::FinishAllCaches()
{
    // The remaining levels must be complete before the thumbnail is drawn from them.
    ForKindChain(*this, [](auto& chain) { chain.BuildRest(); });
    UpdateThumbnail();
    RebuildHalftonePreview();
}

void CMangaLayer::ClearAllCaches()
{
    SettleThumbnail();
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
    // For an 8-bit layer this screens the preview anew from pixels8, so it ends up matching the
    // pixels rather than blank.
    RebuildHalftonePreview();
}

void CMangaLayer::ResizeMipmap()
{
    SettleThumbnail();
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

// Fits the thumbnail box to the layer's proportions and gives both thumbnails the same size,
// whichever one the kind uses. Nothing is redrawn: TakePixels and FinishRebase follow it with
// UpdateAllCaches.
void CMangaLayer::ResizeThumbnail()
{
    SettleThumbnail();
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
    SettleThumbnail();
    thumbnail.Fill(0);
    thumbnailMask.Fill(0);
}

void CMangaLayer::UpdateThumbnail()
{
    // Clears any debt first, so no owed rectangle is drawn again after the whole thumbnail is.
    SettleThumbnail();
    RenderThumbnail(thumbnail, thumbnailMask);
}

void CMangaLayer::UpdateThumbnailRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    SettleThumbnail();
    RenderThumbnailRect(thumbnail, thumbnailMask, x, y, w, h);
}

void CMangaLayer::RenderThumbnail(CImage32& image32, CImage8& image8) const
{
    // A vector layer's thumbnail is drawn by RenderVectorImage.
    if (kind != TLayerKind::Vector)
        RenderThumbnailRect(image32, image8, 0, 0, GetWidth(), GetHeight());
}

// Draws into the images passed in, not necessarily the layer's own. A 32-bit layer touches only
// image32, 8-bit and 1-bit layers only image8, and a vector layer neither.
void CMangaLayer::RenderThumbnailRect(
    CImage32& image32, CImage8& image8, int32_t x, int32_t y, int32_t w, int32_t h) const
{
    switch (kind) {
    case TLayerKind::Bits32:
        RenderChainThumbnailRect(mipmap32, image32, x, y, w, h);
        break;
    case TLayerKind::Bits8:
        RenderChainThumbnailRect(mipmap8, image8, x, y, w, h);
        break;
    case TLayerKind::Bits1:
        RenderChainThumbnailRect(mipmap1, image8, x, y, w, h);
        break;
    case TLayerKind::Vector:
        break;
    }
}

void CMangaLayer::RenderVectors(CImage32& image)
{
    if (kind != TLayerKind::Vector || !owner)
        return;
    TVectorRenderParam param;
    // The page is scaled to fill the image: a page 2000 wide on an image 500 wide gives 0.25. The
    // cast keeps the division from truncating to 0.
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

// Replaces the image's content with the visible objects and shrinks the result into the layer's
// thumbnail. The thumbnail is thus replaced whichever image is passed.
void CMangaLayer::RenderVectorImage(CImage32& image)
{
    if (kind != TLayerKind::Vector)
        return;
    SettleThumbnail();
    image.Fill(0);
    RenderVectors(image);
    thumbnail.StretchFrom(image, 1, nullptr);
}

bool CMangaLayer::RasterizeVectorsTo(CImageTile32& target, ProgressCallback progress)
{
    if (kind != TLayerKind::Vector || !owner || owner->width <= 0 || owner->height <= 0)
        return false;
    const int32_t pageWidth = owner->width;
    TVectorRenderParam param;
    param.scaleX = static_cast<double>(target.Width()) / pageWidth;
    param.scaleY = static_cast<double>(target.Height()) / owner->height;
    param.antialias = prop.aa;
    param.outputMode = true;
    CImage32 band;
    // Fails before target is touched when the band buffer cannot be had.
    if (!band.Resize(pageWidth, kRasterBand))
        return false;
    TBltInfo32 info;
    info.op = BltOp::Or;
    uint32_t* row = target.RowBuffer();
    const int32_t copyWidth = std::min(pageWidth, target.Width());
    // One band more than the whole bands, for the part below the last one.
    const int32_t bands = owner->height / kRasterBand;
    // For a page and target 1000 high, bands is 3 and i runs from 0 to 3; the last band starts at
    // 768 and copies 232 rows. At a height of 1024 the extra band starts at 1024, where rows is 0,
    // and copies nothing.
    for (int32_t i = 0; i <= bands; ++i) {
        band.Fill(0);
        // Shifts the drawing up so that the page row at the band's top lands on row 0 of the
        // buffer.
        param.offsetY = -static_cast<double>(kRasterBand) * i;
        for (int32_t k = 0; k < vectors.objects.GetCount(); ++k) {
            CMangaVector* object = vectors.objects.Get(k);
            if (object->prop.visible)
                object->Render(band, param);
        }
        const int32_t top = kRasterBand * i;
        const int32_t rows = std::min(kRasterBand, target.Height() - top);
        for (int32_t y = 0; y < rows; ++y) {
            // The row is read, combined with the band and written back, so what target already
            // held enters the result and columns beyond copyWidth stay as they were.
            target.ReadRow(row, 0, top + y, target.Width());
            BltSpan32(&info, band.Data() + static_cast<size_t>(y) * pageWidth, 0, row, 0, copyWidth);
            target.WriteRow(row, 0, top + y, target.Width());
        }
        ReportProgressCount(progress, i, bands);
    }
    // Blank rows were written too, so tiles that ended up empty are released.
    target.FreeEmptyTiles();
    return true;
}

void CMangaLayer::RenderVectorCache()
{
    RenderVectorImage(vectorCache);
}

void CMangaLayer::ClearVectorCache()
{
    vectorCache.Fill(0);
}

// Stores the halftone settings and prepares the screen, but draws nothing; RebuildHalftonePreview
// or UpdateHalftoneRect must follow. Type 0 releases the screen and type 1 sets it up, while other
// values are only stored. With reset, type 1 also gives the preview the size of pixels8.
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

// Sets the screen up again from the stored properties, for when those were copied in or the pixels
// were replaced.
void CMangaLayer::ReapplyHalftone()
{
    SetHalftone(prop.halftoneType, prop.halftoneLine, true);
}

void CMangaLayer::RebuildHalftonePreview()
{
    if (kind != TLayerKind::Bits8)
        return;
    // Emptied first because only the tile bounds of pixels8 are screened below; dots outside them
    // would otherwise remain. With halftone type 0 the preview simply stays empty.
    pixels1.FreeTiles();
    mipmap1.Clear();
    const NRECT bounds = pixels8.GetTileBounds();
    UpdateHalftoneRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

void CMangaLayer::UpdateHalftoneRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (kind != TLayerKind::Bits8 || prop.halftoneType == 0)
        return;
    halftone.ScreenRect(pixels1, pixels8, x, y, w, h);
    // For an 8-bit layer UpdateLevelsRect refreshes mipmap8 only, so the preview's own chain is
    // refreshed here. The thumbnail needs no settling, as it is drawn from mipmap8.
    mipmap1.UpdateRect(x, y, w, h, kCacheLevels);
}

int64_t CMangaLayer::GetMemorySize() const
{
    // All three depths are summed because an 8-bit layer also holds its preview in pixels1.
    // viewCache counts 4 bytes a pixel, so 300 x 200 adds 240000; starting from int64_t keeps that
    // product in 64 bits.
    int64_t bytes = TileMemorySize(pixels1) + TileMemorySize(pixels8) + TileMemorySize(pixels32)
        + MipmapMemorySize(mipmap1) + MipmapMemorySize(mipmap8) + MipmapMemorySize(mipmap32)
        + int64_t { viewCache.width } * 4 * viewCache.height;
    if (kind == TLayerKind::Vector) {
        for (int32_t i = 0; i < vectors.objects.GetCount(); ++i)
            bytes += vectors.objects.Get(i)->GetMemorySize();
    }
    return bytes;
}

BltOp CMangaLayer::GetBlendOp() const
{
    return GetLayerBlendInfo(prop.mode).opaqueOp;
}

BltOp CMangaLayer::GetBlendOpAlpha() const
{
    return GetLayerBlendInfo(prop.mode).alphaOp;
}

} // namespace kiln
