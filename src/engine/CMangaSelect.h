#pragma once
#include <cstdint>

#include "engine/fwd.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"

namespace kiln {

// A stored selection of a document: an 8-bit mask over the canvas (0
// outside, 255 inside, soft edges between), its display levels and
// thumbnail, a shape state that lets commands take fast paths, and a change
// stamp for the deferred panel refresh. The document owns up to 16.
//
// The chain has the mask as its base from construction on; not copyable.
class CMangaSelect {
public:
    // Edge of the box the thumbnail is fitted into.
    static constexpr int32_t kThumbnailBox = 50;

    CMangaSelect();
    ~CMangaSelect();
    CMangaSelect(const CMangaSelect&) = delete;
    CMangaSelect& operator=(const CMangaSelect&) = delete;

    // Sizes the thumbnail to the mask fitted into the box, aspect kept.
    void ResizeThumbnail();
    void ClearThumbnail();

    void MarkChanged();
    bool IsChanged() const { return changed; }
    void SetChanged(bool value) { changed = value; }
    uint32_t GetChangeTime() const { return changeTime; }

    // Bytes of the mask tiles and the level tiles; 64-bit like every
    // memory count of the document.
    int64_t GetMemorySize() const;

    CMangaEngine* owner = nullptr;
    CImageTile8 mask;
    CMangaMipmap8 mipmap;
    CImage8 thumbnail;
    // 0 nothing selected, 1 a hard-edged axis-aligned rectangle, 2 any
    // other shape, 3 the whole canvas.
    uint8_t state = 0;
    bool changed = false;
    uint32_t changeTime = 0;
};

} // namespace kiln
