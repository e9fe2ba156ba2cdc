/*
 * Keeps a selection's levels, thumbnail and outline in step with its mask. Whole-canvas changes
 * make a new mask, in place or from another selection, and then rebuild everything derived from
 * it. Edits of a rectangle refresh only the levels and the thumbnail there; the outline and state
 * are left alone. The mask has to be final before any of these steps, as they all read from it.
 */
#include "engine/CMangaSelect.h"

#include "engine/TurnTiles.h"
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

// The mask from scaled to width x height by area average into to (emptied
// first).
void ResampleMask(const CImageTile8& from, CImageTile8& to, int32_t width, int32_t height, ProgressCallback progress)
{
    to.Resize(width, height);
    if (from.HasAnyTile()) {
        const NRECT bounds = from.GetTileBounds();
        // Only the area covered by allocated tiles is read, as the rest of the mask holds nothing
        // to scale.
        to.StretchFromRect(from, bounds.x, bounds.y, bounds.width, bounds.height, 1, progress);
    }
}

// The mask from cut or extended to the canvas rectangle (x, y, w, h) into
// to (emptied first).
void RebaseMask(const CImageTile8& from, CImageTile8& to, int32_t x, int32_t y, int32_t w, int32_t h)
{
    to.Resize(w, h);
    if (from.HasAnyTile()) {
        TBltInfo8 info;
        info.op = BltOp::Or;
        // The shift is the negated corner: with x = 100, old column 130 lands at 30; with x = -20,
        // old column 0 lands at 20, leaving an empty margin.
        to.Blt(info, -x, -y, from, 0, 0, from.Width(), from.Height());
    }
}

} // namespace

void CMangaSelect::Resample(int32_t width, int32_t height, ProgressCallback progress)
{
    CImageTile8 resampled;
    ResampleMask(mask, resampled, width, height, progress);
    // Swapping the contents keeps the mask member in place, so the base the levels were given at
    // construction still holds.
    mask.Swap(resampled);
    RebuildAfterCanvasChange();
}

void CMangaSelect::SetCanvasRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    CImageTile8 rebased;
    RebaseMask(mask, rebased, x, y, w, h);
    mask.Swap(rebased);
    RebuildAfterCanvasChange();
}

void CMangaSelect::ResampledFrom(const CMangaSelect& source, int32_t width, int32_t height, ProgressCallback progress)
{
    StartBeside(source);
    ResampleMask(source.mask, mask, width, height, progress);
    RebuildAfterCanvasChange();
}

void CMangaSelect::RebasedFrom(const CMangaSelect& source, int32_t x, int32_t y, int32_t w, int32_t h)
{
    StartBeside(source);
    RebaseMask(source.mask, mask, x, y, w, h);
    RebuildAfterCanvasChange();
}

bool CMangaSelect::TurnedFrom(const CMangaSelect& source, int32_t kind)
{
    // On a refused turn, source's state and stamp have already been taken over but no cache is
    // built.
    StartBeside(source);
    if (!TurnTilesInto(source.mask, mask, kind, nullptr))
        return false;
    mask.FreeEmptyTiles();
    BuildSelectionOutline(ants, mask);
    mipmap.Resize();
    // Sized before RebuildMipmap, which redraws the thumbnail at whatever size it has; a quarter
    // turn exchanges the mask's sides.
    ResizeThumbnail();
    RebuildMipmap();
    return true;
}

void CMangaSelect::StartBeside(const CMangaSelect& source)
{
    owner = source.owner;
    state = source.state;
    changed = source.changed;
    changeTime = source.changeTime;
    // Only the size is taken, not the pixels: RebuildAfterCanvasChange redraws the thumbnail
    // without sizing it.
    thumbnail.Resize(source.thumbnail.width, source.thumbnail.height);
}

void CMangaSelect::RebuildAfterCanvasChange()
{
    mipmap.Resize();
    RebuildMipmap();
    BuildSelectionOutline(ants, mask);
}

// Unlike RebuildAfterCanvasChange, this also fits the thumbnail to the mask's present proportions,
// which must happen before it is drawn.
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
    // Emptying first removes what the old mask left outside the rectangle, which UpdateRect alone
    // would keep.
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
        // Starts at level 1: the mask is not written here, so the caller must have filled it
        // already.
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

// The rectangle is in mask pixels, and the thumbnail must already have its size.
void CMangaSelect::UpdateThumbnailRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    thumbnail.StretchFromTilesRect(mask, x, y, w, h, kThumbnailKind, nullptr);
}

} // namespace kiln
