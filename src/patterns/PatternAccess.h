#pragma once
// What the paste renderers and the pattern samplers share: the byte
// product, the wrap of pattern coordinates and a pattern read through a
// table of its tiles. Included only by the pattern paste sources.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

namespace kiln::paste_detail {

// a x b / 255 rounded, exact at the ends: (255, 255) gives 255, (128, 255) 128.
inline int Mul255(int a, int b)
{
    const int k = a * b + 1;
    return (k + (k >> 8)) >> 8;
}

// s brought into 0 .. n - 1, the pattern repeating in both directions.
inline int64_t Wrap(int64_t s, int64_t n)
{
    const int64_t r = s % n;
    return r < 0 ? r + n : r;
}

// The pattern's pixels without a call each: a table of its tiles' memory,
// read at positions already brought into the pattern. Width and height are
// at least 1 (an empty pattern reads as 0 everywhere).
template <class Tile> class TPatternAccess {
public:
    using Cell = typename Tile::RowCell;
    using Pixel = typename Tile::Pixel;

    explicit TPatternAccess(const Tile& pattern)
        : width(std::max(pattern.Width(), 1))
        , height(std::max(pattern.Height(), 1))
        , m_width(pattern.Width())
        , m_height(pattern.Height())
        , m_across(pattern.TilesAcross())
        , m_tiles(static_cast<size_t>(pattern.GridSize()), nullptr)
    {
        for (int32_t r = 0; r < pattern.TilesDown(); ++r)
            for (int32_t c = 0; c < m_across; ++c)
                if (const auto* tile = pattern.FindTile(c, r))
                    m_tiles[static_cast<size_t>(r) * m_across + c] = tile->Data();
    }

    // Row y of tile column c, null where the tile is absent.
    const Cell* TileRow(int32_t c, int32_t y) const
    {
        const Cell* tile = m_tiles[static_cast<size_t>(y >> 7) * m_across + c];
        return tile ? tile + static_cast<size_t>(y & 127) * Tile::kPieceCells : nullptr;
    }

    // The pixel (the bit, for 1 bit) at (x, y) inside 0 .. width - 1, 0 .. height - 1.
    Pixel At(int32_t x, int32_t y) const
    {
        if (x >= m_width || y >= m_height)
            return 0;
        const Cell* row = TileRow(x >> 7, y);
        if (!row)
            return 0;
        if constexpr (Tile::kIsBits)
            return static_cast<Pixel>((row[(x & 127) >> 3] >> (x & 7)) & 1);
        else
            return row[x & 127];
    }

    // Row y (inside the pattern) into out[0 .. width - 1], one pixel (or
    // bit, as 0 and 1) a cell, absent tiles as zeros.
    void GatherRow(int32_t y, Pixel* out) const
    {
        if (y >= m_height) {
            std::fill_n(out, width, Pixel { 0 });
            return;
        }
        for (int32_t c = 0; c < m_across; ++c) {
            const int32_t x0 = c * 128, count = std::min(128, m_width - x0);
            const Cell* row = TileRow(c, y);
            if (!row) {
                std::fill_n(out + x0, count, Pixel { 0 });
            } else if constexpr (Tile::kIsBits) {
                for (int32_t i = 0; i < count; ++i)
                    out[x0 + i] = static_cast<Pixel>((row[i >> 3] >> (i & 7)) & 1);
            } else {
                std::copy_n(row, count, out + x0);
            }
        }
    }

    const int32_t width;
    const int32_t height;

private:
    int32_t m_width;
    int32_t m_height;
    int32_t m_across;
    std::vector<const Cell*> m_tiles;
};

// The four pixels and weights of a bilinear sample at 16.16 (fx, fy): the
// weights are 0..255 and sum to 255.
struct TSmoothTaps {
    int32_t x0, x1, y0, y1;
    int w00, w10, w01, w11;
};

inline TSmoothTaps SmoothTaps(int64_t fx, int64_t fy, int32_t width, int32_t height)
{
    const int64_t i = fx >> 16, j = fy >> 16;
    const int a = static_cast<int>((fx >> 8) & 255), b = static_cast<int>((fy >> 8) & 255);
    TSmoothTaps t;
    t.x0 = static_cast<int32_t>(Wrap(i, width));
    t.x1 = static_cast<int32_t>(Wrap(i + 1, width));
    t.y0 = static_cast<int32_t>(Wrap(j, height));
    t.y1 = static_cast<int32_t>(Wrap(j + 1, height));
    t.w00 = ((256 - a) * (255 - b)) >> 8;
    t.w10 = ((a + 1) * (255 - b)) >> 8;
    t.w01 = ((256 - a) * b) >> 8;
    t.w11 = 255 - t.w00 - t.w10 - t.w01;
    return t;
}

// SmoothTaps for a position already inside the pattern (0 <= fx < width
// << 16, likewise fy), without a division.
inline TSmoothTaps SmoothTapsInside(int64_t fx, int64_t fy, int32_t width, int32_t height)
{
    const int32_t i = static_cast<int32_t>(fx >> 16), j = static_cast<int32_t>(fy >> 16);
    const int a = static_cast<int>((fx >> 8) & 255), b = static_cast<int>((fy >> 8) & 255);
    TSmoothTaps t;
    t.x0 = i;
    t.x1 = i + 1 == width ? 0 : i + 1;
    t.y0 = j;
    t.y1 = j + 1 == height ? 0 : j + 1;
    t.w00 = ((256 - a) * (255 - b)) >> 8;
    t.w10 = ((a + 1) * (255 - b)) >> 8;
    t.w01 = ((256 - a) * b) >> 8;
    t.w11 = 255 - t.w00 - t.w10 - t.w01;
    return t;
}

// Colour averaged by alpha; 0 when all four are clear.
inline uint32_t Smooth32(const TPatternAccess<CImageTile32>& p, const TSmoothTaps& t)
{
    const uint32_t px[4] = { p.At(t.x0, t.y0), p.At(t.x1, t.y0), p.At(t.x0, t.y1), p.At(t.x1, t.y1) };
    // Inside a flat area the weights sum back to the pixel itself.
    if (px[0] == px[1] && px[0] == px[2] && px[0] == px[3])
        return (px[0] >> 24) != 0 ? px[0] : 0;
    const int w[4] = { t.w00, t.w10, t.w01, t.w11 };
    // At most 255 x 255 x 255 a term: the sums fit 32 bits, whose
    // divisions are the cheaper.
    int32_t sa = 0, sr = 0, sg = 0, sb = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t weight = static_cast<int32_t>(px[k] >> 24) * w[k];
        sa += weight;
        sr += static_cast<int32_t>((px[k] >> 16) & 255) * weight;
        sg += static_cast<int32_t>((px[k] >> 8) & 255) * weight;
        sb += static_cast<int32_t>(px[k] & 255) * weight;
    }
    if (sa == 0)
        return 0;
    return static_cast<uint32_t>(sa / 255) << 24 | static_cast<uint32_t>(sr / sa) << 16
        | static_cast<uint32_t>(sg / sa) << 8 | static_cast<uint32_t>(sb / sa);
}

// The values (8 bits) or the set bits as 255 (1 bit), weighted.
template <class Tile> inline uint8_t SmoothValue(const TPatternAccess<Tile>& p, const TSmoothTaps& t)
{
    const int scale = Tile::kIsBits ? 255 : 1;
    const int sum = p.At(t.x0, t.y0) * scale * t.w00 + p.At(t.x1, t.y0) * scale * t.w10
        + p.At(t.x0, t.y1) * scale * t.w01 + p.At(t.x1, t.y1) * scale * t.w11;
    return static_cast<uint8_t>(sum / 255);
}

} // namespace kiln::paste_detail
