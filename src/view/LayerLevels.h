#pragma once
#include "engine/CMangaSelect.h"
#include "image/MipmapLevel.h"

namespace kiln {

// The level images of a selection mask: level 0 is the mask itself,
// levels 1 to 7 its halvings. Null past the chain.
inline const CImageTile8* MaskLevel(const CMangaSelect& selection, int level)
{
    return level == 0 ? &selection.mask : selection.mipmap.Level(level);
}

// The level a view at zoom shows and its scale 2^-level. A zoom too small
// for any level (the zoom steps never go there) takes the deepest shown.
inline int DisplayLevel(double zoom, double& scale)
{
    double factor = 1.0 / 64, residual = 1.0;
    int level = SelectMipLevel(zoom, factor, residual);
    if (level < 0)
        level = 6;
    scale = factor;
    return level;
}

} // namespace kiln
