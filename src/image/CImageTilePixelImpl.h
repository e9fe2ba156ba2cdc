#pragma once
// Single-pixel writes with a strength. Included only by CImageTile.cpp.
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/PixelKernels.h"

namespace kiln {

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

KILN_TILE_TEMPLATE
void KILN_TILE::BlendPixel(int32_t x, int32_t y, Pixel value, uint8_t alpha)
{
    Image* tile = TileForWrite(x, y, value != 0);
    if (!tile)
        return;
    if constexpr (kIs32)
        tile->PaintPixel(x % Size, y % Size, value, alpha);
    else if constexpr (kIs8)
        tile->BlendPixel(x % Size, y % Size, value, alpha);
    else
        tile->SetPixelThreshold(x % Size, y % Size, value, alpha);
}

KILN_TILE_TEMPLATE
void KILN_TILE::BlendPixelExisting(int32_t x, int32_t y, Pixel value, uint8_t alpha) requires(!kIs32)
{
    if (!Inside(x, y) || !m_tiles[x / Size + (y / Size) * m_across])
        return;
    BlendPixel(x, y, value, alpha);
}

KILN_TILE_TEMPLATE
void KILN_TILE::BlendPixelRGB(int32_t x, int32_t y, Pixel colour, uint8_t alpha) requires kIs32
{
    if (Image* tile = TileForWrite(x, y, colour != 0))
        tile->MixPixel(x % Size, y % Size, colour, alpha);
}

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

} // namespace kiln
