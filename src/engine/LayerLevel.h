#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

class CImage32;
class CMangaLayer;
struct TBltInfo32;

// One mip level of a layer's display chain: exactly one of the three
// pointers is set, or none when the level has no image.
struct TLayerLevel {
    const CImageTile32* bits32 = nullptr;
    const CImageTile8* bits8 = nullptr;
    const CImageTile1* bits1 = nullptr;
    bool Empty() const { return !bits32 && !bits8 && !bits1; }
};

// The level of the chain a raster layer is shown from: its own kind, or,
// when halftone is set and the layer is an 8-bit layer with a screen, its
// 1-bit halftone preview (level 0 the 1-bit dots, the reduced levels their
// 8-bit coverage). None for a vector layer.
TLayerLevel LayerLevel(const CMangaLayer& layer, int level, bool halftone);

// Whole level 1:1 with its top-left at (x, y); the blits skip absent tiles.
void DrawLevel(const TLayerLevel& source, const TBltInfo32& info, CImage32& target, int32_t x, int32_t y);
// The w x h block at (sx, sy) 1:1 to (dx, dy).
void DrawLevelRect(const TLayerLevel& source, const TBltInfo32& info, CImage32& target, int32_t dx, int32_t dy,
    int32_t sx, int32_t sy, int32_t w, int32_t h);
// Source block (sx, sy, sw, sh) scaled onto (dx, dy, dw, dh).
void DrawLevelScaled(const TLayerLevel& source, const TBltInfo32& info, CImage32& target, double dx, double dy,
    double dw, double dh, double sx, double sy, double sw, double sh);
// Width and height of the level image; 0 for none.
int32_t LevelWidth(const TLayerLevel& source);
int32_t LevelHeight(const TLayerLevel& source);

} // namespace kiln
