#pragma once
#include <cstdint>
#include <string>

#include "image/CImageTileFwd.h"
#include "util/NRECT.h"

namespace kiln {

class CMangaUndo;

// The undo records a committed stroke writes: the pixels of the area as
// they were before the stroke (the pre-edit snapshot), for a layer of each
// depth or the quick-mask selection. Called before the snapshot is brought
// up to date.
class IStrokeUndo {
public:
    virtual ~IStrokeUndo() = default;
    virtual void PushPixels32(CMangaUndo* undo, const CImageTile32& before, const NRECT& rect, int32_t layer,
        const std::string& caption) = 0;
    virtual void PushPixels8(CMangaUndo* undo, const CImageTile8& before, const NRECT& rect, int32_t layer,
        const std::string& caption) = 0;
    virtual void PushPixels1(CMangaUndo* undo, const CImageTile1& before, const NRECT& rect, int32_t layer,
        const std::string& caption) = 0;
    virtual void PushSelection(CMangaUndo* undo, const CImageTile8& before, const NRECT& rect, int32_t selection,
        uint8_t state, const std::string& caption) = 0;
};

} // namespace kiln
