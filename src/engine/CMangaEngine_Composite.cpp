// Page output through the layer-stack compositor: the plain-image band
// (pickers, row and pixel caches) and the tiled band (rasterising,
// printing, export), and the whole-page renderers running the tiled band
// band by band.
#include "engine/CMangaEngine.h"

#include <algorithm>
#include <memory>

#include "engine/CMangaSystem.h"
#include "engine/LayerStack.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/Progress.h"

namespace kiln {

namespace {

constexpr int32_t kRenderBand = 256;
constexpr int32_t kTileSide = CImageTile32::kTileSide;
static_assert(kRenderBand % kTileSide == 0, "a band is whole rows of tiles, so its tiles can move into the page");

// Hands the band's tiles to the page where the page has none yet: there the
// page's pixels are the band's own, so the tile moves instead of being
// copied. Each moved tile is cleared outside the page (the band's fill
// reaches there, a copy would not), so it holds what the copy would have
// made. The tiles left in the band are for the caller to merge.
void MoveBandTiles(CImageTile32& band, CImageTile32& page, int32_t top)
{
    const int32_t firstRow = top / kTileSide;
    const int32_t columns = std::min(band.TilesAcross(), page.TilesAcross());
    for (int32_t r = 0; r < band.TilesDown() && firstRow + r < page.TilesDown(); ++r) {
        const int32_t rowsIn = std::min(kTileSide, page.Height() - (firstRow + r) * kTileSide);
        for (int32_t c = 0; c < columns; ++c) {
            if (!band.FindTile(c, r) || page.FindTile(c, firstRow + r))
                continue;
            std::unique_ptr<CImage32> tile = band.TakeTile(c, r);
            uint32_t* px = tile->Data();
            const int32_t columnsIn = std::min(kTileSide, page.Width() - c * kTileSide);
            if (columnsIn < kTileSide)
                for (int32_t y = 0; y < rowsIn; ++y)
                    std::fill_n(px + y * kTileSide + columnsIn, kTileSide - columnsIn, 0u);
            std::fill(px + rowsIn * kTileSide, px + kTileSide * kTileSide, 0u);
            page.PutTile(c, firstRow + r, std::move(tile));
        }
    }
}

// A plain target is filled with the background before the layers land;
// a tiled one drops its tiles, which then stand for the background until
// the compositor fills them in as it goes.
void CompositeOnto(CMangaEngine& doc, CImage32& t, const TLayerStackOptions& stack, uint32_t background)
{
    t.Fill(background);
    CompositeLayerStack(doc, t, stack);
}
void CompositeOnto(CMangaEngine& doc, CImageTile32& t, const TLayerStackOptions& stack, uint32_t background)
{
    t.FreeTiles();
    CompositeLayerStack(doc, t, stack, background);
}
int32_t TargetHeight(const CImage32& t)
{
    return t.height;
}
int32_t TargetHeight(const CImageTile32& t)
{
    return t.Height();
}

// Page output: level 0 at scale 1, the band's rows shifted to the top and
// the target's alpha kept.
template <class Target>
void CompositeLayers(CMangaEngine& doc, Target& target, const TCompositeOption& option, int32_t band, int32_t dx)
{
    TLayerStackOptions stack;
    stack.place.originX = dx;
    stack.place.originY = -TargetHeight(target) * band;
    stack.includeDraft = option.includeDraft;
    stack.halftone = !option.ignoreHalftone;
    stack.keepAlpha = true;
    stack.monoLayerColors = option.monoLayerColors;
    stack.blackLayerColors = option.blackLayerColors;
    stack.vectors = TVectorSource::Render;
    CompositeOnto(doc, target, stack, option.background);
}

// The band loop of both whole-page renderers: each band meeting the rows is
// composited, emptied of clear tiles and handed to store(band, top).
template <class Store>
bool RenderBands(CMangaEngine& doc, int32_t width, int32_t height, const TCompositeOption& option, int32_t first,
    int32_t count, ProgressCallback progress, Store store)
{
    CMangaSystem* settings = doc.system;
    if (IsEngineBusy(settings))
        return false;
    if (settings)
        settings->busy = true;
    CImageTile32 band;
    band.Resize(width, kRenderBand);
    const int32_t bands = height / kRenderBand;
    for (int32_t i = 0; i <= bands; ++i) {
        ReportProgressCount(progress, i, bands);
        const int64_t top = int64_t { i } * kRenderBand;
        if (top + kRenderBand < first || top >= int64_t { first } + count)
            continue;
        doc.CompositeBandTiles(band, option, i, 0);
        band.FreeEmptyTilesInRect(0, 0, width, kRenderBand);
        store(band, static_cast<int32_t>(top));
    }
    if (settings)
        settings->busy = false;
    return true;
}

} // namespace

void CMangaEngine::CompositeBand(CImage32& target, const TCompositeOption& option, int32_t band, int32_t dx)
{
    CompositeLayers(*this, target, option, band, dx);
}

void CMangaEngine::CompositeBandTiles(CImageTile32& target, const TCompositeOption& option, int32_t band, int32_t dx)
{
    CompositeLayers(*this, target, option, band, dx);
}

bool CMangaEngine::RenderCombinedTiles32(
    CImageTile32& target, const TCompositeOption& option, int32_t first, int32_t count, ProgressCallback progress)
{
    // Or onto the empty target is a copy that makes no tile where the band
    // has none.
    TBltInfo32 merge;
    merge.op = BltOp::Or;
    return RenderBands(
        *this, target.Width(), target.Height(), option, first, count, progress, [&](CImageTile32& band, int32_t top) {
            MoveBandTiles(band, target, top);
            target.CompositeTiles(merge, 0, top, band);
            target.FreeEmptyTilesInRect(0, top, target.Width(), kRenderBand);
        });
}

bool CMangaEngine::RenderCombinedTiles8(
    CImageTile8& target, const TCompositeOption& option, int32_t first, int32_t count, ProgressCallback progress)
{
    TBltInfo8 ink;
    ink.op = BltOp::ToInk;
    return RenderBands(*this, target.Width(), target.Height(), option, first, count, progress,
        [&](const CImageTile32& band, int32_t top) {
            target.BltTile32All(ink, 0, top, band);
            target.FreeEmptyTilesInRect(0, top, target.Width(), kRenderBand);
        });
}

bool CMangaEngine::RenderBand(CImageTile32& target, int32_t band, const TCompositeOption& option)
{
    target.Resize(width, kRenderBand);
    CompositeBandTiles(target, option, band, 0);
    return int64_t { band } * kRenderBand <= height;
}

} // namespace kiln
