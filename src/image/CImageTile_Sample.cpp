// Fixed-point sampling of tiled images, read straight from the tiles: the
// quad fills take one sample per destination pixel.
#include "image/CImageTile.h"

#include "image/CImageTileImpl.h"

#include <algorithm>

namespace kiln {

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

// Coordinates have 16 fraction bits, and the shift rounds down, for negative values too: 0x28000
// (2.5) reads pixel 2, and -1 becomes pixel -1, which is outside. Outside pixels and absent tiles
// both read as 0.
KILN_TILE_TEMPLATE
typename KILN_TILE::Pixel KILN_TILE::SampleNearestFixed(int64_t u, int64_t v) const
{
    const int64_t x = u >> 16, y = v >> 16;
    // As unsigned values negatives become huge, so one comparison per axis covers both edges. It
    // is done in 64 bits, before the narrowing below could wrap a far coordinate into the image.
    if (static_cast<uint64_t>(x) >= static_cast<uint64_t>(m_width)
        || static_cast<uint64_t>(y) >= static_cast<uint64_t>(m_height))
        return 0;
    const auto column = static_cast<int32_t>(x), row = static_cast<int32_t>(y);
    const Image* tile = m_tiles[column / Size + (row / Size) * m_across].get();
    if (!tile)
        return 0;
    const RowCell* cells = TileRow(tile, row % Size);
    // Bits are stored lowest first: column 13 is bit 5 of byte 1.
    if constexpr (kIsBits)
        return static_cast<Pixel>((cells[(column % Size) >> 3] >> (column & 7)) & 1);
    else
        return cells[column % Size];
}

namespace {

// How many samples from p on, stepping dp, stay in [lo, hi) (p inside),
// capped at limit.
int64_t StepsInside(int64_t p, int64_t dp, int64_t lo, int64_t hi, int64_t limit)
{
    // For p 5, dp 3 and hi 12 this is (11 - 5) / 3 + 1 = 3, the samples 5, 8 and 11. With p inside
    // and a limit of at least 1 the result is at least 1, so the caller's loop always advances.
    if (dp > 0)
        return std::min(limit, (hi - 1 - p) / dp + 1);
    if (dp < 0)
        return std::min(limit, (p - lo) / -dp + 1);
    return limit;
}

} // namespace

// The span is cut into runs that stay inside one tile (and the image), so
// the inner loop is two additions, two shifts and a load a sample.
KILN_TILE_TEMPLATE
void KILN_TILE::SampleSpanFixed(Pixel* out, int32_t count, int64_t u, int64_t v, int64_t du, int64_t dv) const
{
    static_assert((Size & (Size - 1)) == 0, "tile side is a power of two");
    int32_t i = 0;
    while (i < count) {
        const int64_t x = u >> 16, y = v >> 16;
        if (static_cast<uint64_t>(x) >= static_cast<uint64_t>(m_width)
            || static_cast<uint64_t>(y) >= static_cast<uint64_t>(m_height)) {
            // Outside the image samples go one at a time, since the next one may already be
            // inside.
            out[i++] = 0;
            u += du;
            v += dv;
            continue;
        }
        const int64_t tx = x / Size, ty = y / Size;
        const int64_t left = tx * Size, top = ty * Size;
        // Edge tiles extend past the image, so the run must end at whichever comes first.
        const int64_t right = std::min<int64_t>(left + Size, m_width), bottom = std::min<int64_t>(top + Size, m_height);
        int64_t n = count - i;
        n = StepsInside(u, du, left << 16, right << 16, n);
        // The first result is the limit here, so n ends as the shorter of the two axes' runs.
        n = StepsInside(v, dv, top << 16, bottom << 16, n);
        const Image* tile = m_tiles[tx + ty * m_across].get();
        const auto run = static_cast<int32_t>(n);
        if (!tile) {
            std::fill_n(out + i, run, Pixel { 0 });
            // Jumps to where n single steps would have led; the loop below steps u and v itself.
            u += du * n;
            v += dv * n;
            i += run;
            continue;
        }
        const RowCell* cells = tile->Data();
        for (int32_t k = 0; k < run; ++k, u += du, v += dv) {
            const auto cx = static_cast<uint32_t>((u >> 16) - left), cy = static_cast<uint32_t>((v >> 16) - top);
            // Rows within a tile are kPieceCells cells apart.
            const RowCell* row = cells + static_cast<size_t>(cy) * kPieceCells;
            if constexpr (kIsBits)
                out[i + k] = static_cast<Pixel>((row[cx >> 3] >> (cx & 7)) & 1);
            else
                out[i + k] = row[cx];
        }
        i += run;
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

} // namespace kiln
