#pragma once
#include "engine/TChange.h"
#include "image/CImageTileFwd.h"

namespace kiln {

class TEditContext;
struct TPatternPasteInfo;

// "Fill (Texture)": the given pattern (one of the three; several are pasted
// in the order 32, 8, 1 bits) repeated into the active raster layer through
// the paste renderers, over the whole tiles of the active selection, or
// over the whole canvas without one, in layer coordinates. The command
// writes the layer's offset into info's mask offsets; the caller fills the
// rest. The undo entry covers the area; pixels the mask leaves out keep
// their value. Answers the refresh of a changed layer, also on a vector
// layer, which it leaves alone; 0, nothing recorded, while the engine is
// busy, without an active layer and on a hidden or locked one.
TChange EditFillTexture(TEditContext& context, const CImageTile32* pattern32, const CImageTile8* pattern8,
    const CImageTile1* pattern1, TPatternPasteInfo& info);

} // namespace kiln
