// Fixed-point sampling of tiled images, read straight from the tiles: the
// quad fills take one sample per destination pixel.
#include "image/CImageTile.h"

#include "image/CImageTileImpl.h"

namespace kiln {

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

KILN_TILE_TEMPLATE
typename KILN_TILE::Pixel KILN_TILE::SampleNearestFixed(int64_t u, int64_t v) const
{
    const int64_t x = u >> 16, y = v >> 16;
    if (static_cast<uint64_t>(x) >= static_cast<uint64_t>(m_width)
        || static_cast<uint64_t>(y) >= static_cast<uint64_t>(m_height))
        return 0;
    const auto column = static_cast<int32_t>(x), row = static_cast<int32_t>(y);
    const Image* tile = m_tiles[column / Size + (row / Size) * m_across].get();
    if (!tile)
        return 0;
    const RowCell* cells = TileRow(tile, row % Size);
    if constexpr (kIsBits)
        return static_cast<Pixel>((cells[(column % Size) >> 3] >> (column & 7)) & 1);
    else
        return cells[column % Size];
}

// Runs within one tile row keep the tile and row pointer; only a step into
// another tile looks the tile up again.
KILN_TILE_TEMPLATE
void KILN_TILE::SampleSpanFixed(Pixel* out, int32_t count, int64_t u, int64_t v, int64_t du, int64_t dv) const
{
    int64_t lastKey = -1;
    const RowCell* cells = nullptr;
    for (int32_t i = 0; i < count; ++i, u += du, v += dv) {
        const int64_t x = u >> 16, y = v >> 16;
        if (static_cast<uint64_t>(x) >= static_cast<uint64_t>(m_width)
            || static_cast<uint64_t>(y) >= static_cast<uint64_t>(m_height)) {
            out[i] = 0;
            continue;
        }
        const auto column = static_cast<int32_t>(x), row = static_cast<int32_t>(y);
        const int64_t key = (static_cast<int64_t>(row) << 32) | (column / Size);
        if (key != lastKey) {
            lastKey = key;
            const Image* tile = m_tiles[column / Size + (row / Size) * m_across].get();
            cells = tile ? TileRow(tile, row % Size) : nullptr;
        }
        if (!cells)
            out[i] = 0;
        else if constexpr (kIsBits)
            out[i] = static_cast<Pixel>((cells[(column % Size) >> 3] >> (column & 7)) & 1);
        else
            out[i] = cells[column % Size];
    }
}

KILN_TILE_TEMPLATE
typename KILN_TILE::Pixel KILN_TILE::SampleBilinearFixed(int64_t u, int64_t v) const requires(!kIsBpp1<Bpp>)
{
    const int fx = static_cast<int>((u >> 8) & 0xff), fy = static_cast<int>((v >> 8) & 0xff);
    const int w00 = ((256 - fx) * (255 - fy)) >> 8;
    const int w10 = ((fx + 1) * (255 - fy)) >> 8;
    const int w01 = ((256 - fx) * fy) >> 8;
    const int w[4] = { w00, w10, w01, 255 - w00 - w10 - w01 };
    constexpr int64_t kOne = int64_t { 1 } << 16;
    const Pixel p[4] = { SampleNearestFixed(u, v), SampleNearestFixed(u + kOne, v), SampleNearestFixed(u, v + kOne),
        SampleNearestFixed(u + kOne, v + kOne) };
    if constexpr (kIs32) {
        int64_t a = 0, r = 0, g = 0, b = 0;
        for (int k = 0; k < 4; ++k) {
            const int64_t ak = static_cast<int64_t>(p[k] >> 24) * w[k];
            a += ak;
            r += ((p[k] >> 16) & 255) * ak;
            g += ((p[k] >> 8) & 255) * ak;
            b += (p[k] & 255) * ak;
        }
        if (a == 0)
            return 0;
        return static_cast<uint32_t>(a / 255) << 24 | static_cast<uint32_t>(r / a) << 16
            | static_cast<uint32_t>(g / a) << 8 | static_cast<uint32_t>(b / a);
    } else {
        int sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += w[k] * p[k];
        return static_cast<Pixel>(sum / 255);
    }
}

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

template uint32_t CImageTile32::SampleNearestFixed(int64_t, int64_t) const;
template uint8_t CImageTile8::SampleNearestFixed(int64_t, int64_t) const;
template uint8_t CImageTile1::SampleNearestFixed(int64_t, int64_t) const;
template void CImageTile32::SampleSpanFixed(uint32_t*, int32_t, int64_t, int64_t, int64_t, int64_t) const;
template void CImageTile8::SampleSpanFixed(uint8_t*, int32_t, int64_t, int64_t, int64_t, int64_t) const;
template void CImageTile1::SampleSpanFixed(uint8_t*, int32_t, int64_t, int64_t, int64_t, int64_t) const;
template uint32_t CImageTile32::SampleBilinearFixed(int64_t, int64_t) const;
template uint8_t CImageTile8::SampleBilinearFixed(int64_t, int64_t) const;

} // namespace kiln
