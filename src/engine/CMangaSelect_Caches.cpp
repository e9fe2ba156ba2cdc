#include "engine/CMangaSelect.h"

#include "image/TBltInfo8.h"
#include "util/NRECT.h"

namespace kiln {

namespace {

constexpr int32_t kCacheGrid = 128;
constexpr int kCacheLevels = 7;
// Thumbnails keep a mask's hard edges: nearest sampling.
constexpr int kThumbnailKind = 0;

NRECT GridRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    NRECT r(x, y, w, h);
    r.ExpandToGridSquare(kCacheGrid);
    return r;
}

} // namespace

void CMangaSelect::Resample(int32_t width, int32_t height, ProgressCallback progress)
{
    if (mask.HasAnyTile()) {
        CImageTile8 copy;
        copy.Assign(mask);
        mask.Resize(width, height);
        const NRECT bounds = copy.GetTileBounds();
        mask.StretchFromRect(copy, bounds.x, bounds.y, bounds.width, bounds.height, 1, progress);
    } else {
        mask.Resize(width, height);
    }
    RebuildAfterCanvasChange();
}

void CMangaSelect::SetCanvasRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (mask.HasAnyTile()) {
        CImageTile8 copy;
        copy.Assign(mask);
        mask.Resize(w, h);
        TBltInfo8 info;
        info.op = BltOp::Or;
        mask.Blt(info, -x, -y, copy, 0, 0, copy.Width(), copy.Height());
    } else {
        mask.Resize(w, h);
    }
    RebuildAfterCanvasChange();
}

void CMangaSelect::RebuildAfterCanvasChange()
{
    mipmap.Resize();
    RebuildMipmap();
    BuildSelectionOutline(ants, mask);
}

void CMangaSelect::RebuildFromMask()
{
    mipmap.ResizeAndBuild();
    ResizeThumbnail();
    UpdateThumbnail();
    BuildSelectionOutline(ants, mask);
}

void CMangaSelect::Clear()
{
    mask.FreeTiles();
    mipmap.Clear();
    ants.edges.clear();
    state = 0;
}

void CMangaSelect::UpdateRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const NRECT r = GridRect(x, y, w, h);
    mipmap.UpdateRect(r.x, r.y, r.width, r.height, kCacheLevels);
    UpdateThumbnailRect(r.x, r.y, r.width, r.height);
}

void CMangaSelect::ReplaceRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const NRECT r = GridRect(x, y, w, h);
    mipmap.Clear();
    mipmap.UpdateRect(r.x, r.y, r.width, r.height, kCacheLevels);
    thumbnail.Fill(0);
    UpdateThumbnailRect(r.x, r.y, r.width, r.height);
}

void CMangaSelect::ClearCaches()
{
    mipmap.Clear();
    thumbnail.Fill(0);
}

void CMangaSelect::FillCaches()
{
    if (mipmap.Base()) {
        for (int k = 1; k <= CMangaMipmap8::kLevels; ++k)
            mipmap.Level(k)->Fill(255);
    }
    thumbnail.Fill(255);
}

void CMangaSelect::RebuildMipmap()
{
    mipmap.Rebuild();
    UpdateThumbnail();
}

void CMangaSelect::UpdateThumbnail()
{
    UpdateThumbnailRect(0, 0, mask.Width(), mask.Height());
}

void CMangaSelect::UpdateThumbnailRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    thumbnail.StretchFromTilesRect(mask, x, y, w, h, kThumbnailKind, nullptr);
}

} // namespace kiln
