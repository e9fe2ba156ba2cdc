/*
 * Blends one pixel into the tile that holds it, and moves exact spans between the tiles and a row
 * buffer. ReadSpan and WriteSpan use the same buffer positions as ReadRow and WriteRow but touch
 * only the span's cells; BltTileRows combines a source row into the buffer between the two.
 */
#pragma once
// Single-pixel writes with a strength. Included only by CImageTile.cpp.
#include <algorithm>
#include <cstring>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/PixelKernels.h"

namespace kiln {

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

// A non-zero value at alpha 0 still creates an absent tile, since TileForWrite looks at the value
// alone.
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

// Each pass copies up to the next tile edge: for 8 or 32 bits, x = 100 and width 60 move cells 100
// to 127, then 128 to 159. Bits move as whole bytes, so x = 5 and width 10 read pixels 0 to 15.
KILN_TILE_TEMPLATE
bool KILN_TILE::ReadSpan(RowCell* buffer, int32_t x, int32_t y, int32_t width) const
{
    int32_t a = x, b = static_cast<int32_t>(std::min<int64_t>(int64_t { x } + width, m_width));
    a = std::max(a, 0);
    if (y < 0 || y >= m_height || b <= a)
        return false;
    const int32_t first = kIsBits ? a >> 3 : a;
    const int32_t last = kIsBits ? (b - 1) >> 3 : b - 1;
    const int32_t r = y / Size, ty = y % Size;
    bool any = false;
    for (int32_t cell = first; cell <= last;) {
        const int32_t c = cell / kPieceCells;
        const int32_t end = std::min(last + 1, (c + 1) * kPieceCells);
        const size_t bytes = static_cast<size_t>(end - cell) * sizeof(RowCell);
        if (const Image* tile = m_tiles[c + r * m_across].get()) {
            std::memcpy(buffer + cell, TileRow(tile, ty) + (cell - c * kPieceCells), bytes);
            any = true;
        } else {
            std::memset(buffer + cell, 0, bytes);
        }
        cell = end;
    }
    return any;
}

// For bits, the end bytes carry neighbouring pixels, so a ReadSpan of the same span must come
// first.
KILN_TILE_TEMPLATE
void KILN_TILE::WriteSpan(const RowCell* buffer, int32_t x, int32_t y, int32_t width)
{
    int32_t a = x, b = static_cast<int32_t>(std::min<int64_t>(int64_t { x } + width, m_width));
    a = std::max(a, 0);
    if (y < 0 || y >= m_height || b <= a)
        return;
    const int32_t first = kIsBits ? a >> 3 : a;
    const int32_t last = kIsBits ? (b - 1) >> 3 : b - 1;
    const int32_t r = y / Size, ty = y % Size;
    for (int32_t cell = first; cell <= last;) {
        const int32_t c = cell / kPieceCells;
        const int32_t end = std::min(last + 1, (c + 1) * kPieceCells);
        Image* tile = m_tiles[c + r * m_across].get();
        if (!tile && tile_detail::AnyBitSet(buffer + cell, end - cell))
            tile = GetOrCreateTile(c, r);
        if (tile)
            std::memcpy(TileRow(tile, ty) + (cell - c * kPieceCells), buffer + cell,
                static_cast<size_t>(end - cell) * sizeof(RowCell));
        cell = end;
    }
}

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

} // namespace kiln
