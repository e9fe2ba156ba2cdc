#pragma once
#include <cstdint>

#include "engine/CAnts.h"
#include "engine/fwd.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "platform/TProgressInfo.h"

namespace kiln {

// A stored selection of a document: an 8-bit mask over the canvas (0
// outside, 255 inside, soft edges between), its display levels and
// thumbnail, a shape state that lets commands take fast paths, and a change
// stamp for the deferred panel refresh. The document owns up to 16.
//
// The chain has the mask as its base from construction on; not copyable.
//
// Sources: CMangaSelect.cpp (construction, stamp, memory),
// CMangaSelect_Caches.cpp (canvas changes and the display caches),
// CMangaSelect_Outline.cpp (the outline).
class CMangaSelect {
public:
    // Edge of the box the thumbnail is fitted into.
    static constexpr int32_t kThumbnailBox = 50;

    CMangaSelect();
    ~CMangaSelect();
    CMangaSelect(const CMangaSelect&) = delete;
    CMangaSelect& operator=(const CMangaSelect&) = delete;

    // The mask scaled to width x height by area average (an empty mask is
    // only resized); then the levels, the whole thumbnail (which keeps its
    // size) and the outline are rebuilt.
    void Resample(int32_t width, int32_t height, ProgressCallback progress);
    // The mask cut or extended to the canvas rectangle (x, y, w, h) of the
    // old canvas; then as Resample.
    void SetCanvasRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // The page-wide edits' selections, built beside the page: this
    // selection, new, made what Resample or SetCanvasRect make of source, or
    // source turned by a canvas turn's kind (CMangaEngine::RotateCanvas, the
    // thumbnail then sized anew). Source is only read. Memory refused on the
    // way is noted for the caller's first-refusal scope; a turn of another
    // kind is false.
    void ResampledFrom(const CMangaSelect& source, int32_t width, int32_t height, ProgressCallback progress);
    void RebasedFrom(const CMangaSelect& source, int32_t x, int32_t y, int32_t w, int32_t h);
    bool TurnedFrom(const CMangaSelect& source, int32_t kind);
    // Nothing selected: no mask tile, no level tile, no edge, state 0. The
    // thumbnail and the change stamp are the caller's to refresh.
    void Clear();

    // Display caches after an edit of the mask rectangle, widened to the
    // 128 grid: the levels over it and the part of the thumbnail it maps onto.
    void UpdateRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // UpdateRect for a mask whose set pixels all lie in the rectangle: the
    // levels and the thumbnail are emptied first.
    void ReplaceRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // After the mask was emptied: empty levels, thumbnail 0.
    void ClearCaches();
    // After select all: every level and the thumbnail 255.
    void FillCaches();
    // Every level from the mask, and the whole thumbnail.
    void RebuildMipmap();

    // The levels, the thumbnail (sized anew) and the outline made from the
    // whole mask, for a mask that was replaced.
    void RebuildFromMask();

    // Sizes the thumbnail to the mask fitted into the box, aspect kept.
    void ResizeThumbnail();
    void ClearThumbnail();
    // The thumbnail redrawn from the whole mask, or the part a mask
    // rectangle maps onto; nearest sampling keeps hard edges hard.
    void UpdateThumbnail();
    void UpdateThumbnailRect(int32_t x, int32_t y, int32_t w, int32_t h);

    void MarkChanged();
    bool IsChanged() const { return changed; }
    void SetChanged(bool value) { changed = value; }
    uint32_t GetChangeTime() const { return changeTime; }
    // Changed, and the last change more than the refresh delay ago: the
    // shell's watch timer then repaints the panels for it.
    bool IsRefreshDue() const;

    // Bytes of the mask tiles and the level tiles; 64-bit like every
    // memory count of the document.
    int64_t GetMemorySize() const;

    CMangaEngine* owner = nullptr;
    CImageTile8 mask;
    CMangaMipmap8 mipmap;
    CImage8 thumbnail;
    CMangaAnts ants;
    // 0 nothing selected, 1 a hard-edged axis-aligned rectangle, 2 any
    // other shape, 3 the whole canvas.
    uint8_t state = 0;
    bool changed = false;
    uint32_t changeTime = 0;

private:
    // The common tail of ResampledFrom and RebasedFrom.
    void RebuildAfterCanvasChange();
    // A selection built beside starts with source's state and stamp.
    void StartBeside(const CMangaSelect& source);
};

} // namespace kiln
