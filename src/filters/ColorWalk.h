#pragma once
// The walk every per-pixel colour filter shares: included by the sources
// of the colour kernels only.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "filters/FilterBands.h"
#include "filters/FilterKernel.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/LineGeometry.h"
#include "image/PixelKernels.h"
#include "image/TFilterScope.h"

namespace kiln::color_walk {

// A 32-bit colour operation tells the walk:
//   kMapsClear       - without a mask, transparent pixels are mapped too;
//   kMaskedMapsClear - with an aligned mask, transparent pixels whose mask
//                      value is non-zero are mapped too (the offset path
//                      never maps them);
//   Map(p)           - the new pixel, p's alpha kept;
//   Mix(old, mapped, m) - the pixel at mask value m (1..254), old's alpha;
//                      every mix gives mapped at 255, which the walk
//                      writes without calling it.

// The mix most colour operations use: BlendRgbConst, each colour channel
// (mapped x (m + 1) + old x (255 - m)) >> 8.
struct MixRgbConst {
    static uint32_t Mix(uint32_t old, uint32_t mapped, uint8_t m)
    {
        BlendRgbConst(&old, &mapped, m);
        return old;
    }
};

enum class MaskPath { None, Aligned, Offset };

inline MaskPath ChooseMaskPath(const TFilterScope& scope)
{
    if (!scope.mask)
        return MaskPath::None;
    return scope.maskX == 0 && scope.maskY == 0 ? MaskPath::Aligned : MaskPath::Offset;
}

// The tile range of the scope's area (two columns and rows beyond its
// rounded-up size) cut to the image's grid: columns c0 .. c1 - 1, rows
// r0 .. r1 - 1.
struct TileGrid {
    int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
};
template <class Tiles> TileGrid GridOfArea(const TFilterScope& scope, const Tiles& image)
{
    int32_t firstColumn = 0, firstRow = 0, columns = 0, rows = 0;
    TileRangeOfRect(scope.area, firstColumn, firstRow, columns, rows);
    TileGrid grid;
    grid.c0 = std::max(firstColumn, 0);
    grid.c1 = static_cast<int32_t>(std::min<int64_t>(int64_t { firstColumn } + columns, image.TilesAcross()));
    grid.r0 = std::max(firstRow, 0);
    grid.r1 = static_cast<int32_t>(std::min<int64_t>(int64_t { firstRow } + rows, image.TilesDown()));
    return grid;
}

// The pixels of a tile that lie inside the image.
template <class Tiles> int32_t RunWidth(const Tiles& image, int32_t column)
{
    return std::min(Tiles::kTileSide, image.Width() - column * Tiles::kTileSide);
}
template <class Tiles> int32_t RunHeight(const Tiles& image, int32_t row)
{
    return std::min(Tiles::kTileSide, image.Height() - row * Tiles::kTileSide);
}

// The selection's values for the rows of one tile, by the path the walk
// chose once.
class TileMask {
public:
    explicit TileMask(const TFilterScope& scope)
        : m_scope(scope)
        , m_path(ChooseMaskPath(scope))
        , m_reader(scope)
    {
    }
    MaskPath Path() const { return m_path; }
    // Takes up the tile at (column, row); false on the aligned path where
    // the mask has no tile there, which leaves the tile as it is.
    bool Begin(int32_t column, int32_t row)
    {
        m_column = column;
        m_row = row;
        if (m_path != MaskPath::Aligned)
            return true;
        m_tile = m_scope.mask->FindTile(column, row);
        return m_tile != nullptr;
    }
    // The values of the first w pixels of tile row y; null without a mask.
    const uint8_t* Row(int32_t y, int32_t w)
    {
        constexpr int32_t side = CImageTile8::kTileSide;
        switch (m_path) {
        case MaskPath::None:
            return nullptr;
        case MaskPath::Aligned:
            return m_tile->Data() + static_cast<size_t>(y) * static_cast<size_t>(m_tile->width);
        case MaskPath::Offset:
            break;
        }
        m_reader.Read(m_values, m_column * side, m_column * side + w, m_row * side + y);
        return m_values;
    }

private:
    const TFilterScope& m_scope;
    MaskPath m_path;
    CFilterMaskRow m_reader;
    const CImage8* m_tile = nullptr;
    int32_t m_column = 0;
    int32_t m_row = 0;
    uint8_t m_values[CImageTile8::kTileSide] = {};
};

// The walk of every colour kernel: one band a row of tiles, on the
// scope's pool; fetch(column, row) gives the tile to work on or null to
// pass it by; rows(pixels, mask, w, path) then changes each of its rows
// inside the image (mask null without a selection). A tile is only ever
// touched by its own band, and progress goes out as bands finish.
template <class Tiles, class Fetch, class Rows>
bool WalkTiles(const TFilterScope& scope, Tiles& image, Fetch fetch, Rows rows)
{
    const TileGrid grid = GridOfArea(scope, image);
    if (grid.c0 >= grid.c1 || grid.r0 >= grid.r1)
        return true;
    return RunBands(
        scope, grid.r1 - grid.r0, 0.0,
        [&](int32_t band, int32_t) {
            const int32_t row = grid.r0 + band;
            TileMask mask(scope);
            const int32_t h = RunHeight(image, row);
            for (int32_t column = grid.c0; column < grid.c1; ++column) {
                auto* tile = fetch(column, row);
                if (!tile || !mask.Begin(column, row))
                    continue;
                const int32_t w = RunWidth(image, column);
                for (int32_t y = 0; y < h; ++y)
                    rows(tile->Data() + static_cast<size_t>(y) * static_cast<size_t>(tile->width), mask.Row(y, w), w,
                        mask.Path());
            }
        },
        100.0);
}

template <class Op> uint32_t MixMapped(const Op& op, uint32_t pixel, uint8_t m)
{
    const uint32_t mapped = op.Map(pixel);
    return m == 255 ? mapped : op.Mix(pixel, mapped, m);
}

template <class Op> void Walk32(const TFilterScope& scope, CImageTile32& image, const Op& op)
{
    // Absent tiles hold nothing a colour can change, and are never made.
    const auto fetch = [&image](int32_t column, int32_t row) {
        return image.FindTile(column, row) ? image.GetOrCreateTile(column, row) : nullptr;
    };
    WalkTiles(scope, image, fetch, [&op](uint32_t* pixels, const uint8_t* mask, int32_t w, MaskPath path) {
        switch (path) {
        case MaskPath::None:
            for (int32_t x = 0; x < w; ++x)
                if (Op::kMapsClear || (pixels[x] >> 24) != 0)
                    pixels[x] = op.Map(pixels[x]);
            break;
        case MaskPath::Aligned:
            for (int32_t x = 0; x < w; ++x)
                if (mask[x] != 0 && (Op::kMaskedMapsClear || (pixels[x] >> 24) != 0))
                    pixels[x] = MixMapped(op, pixels[x], mask[x]);
            break;
        case MaskPath::Offset:
            for (int32_t x = 0; x < w; ++x)
                if (mask[x] != 0 && (pixels[x] >> 24) != 0)
                    pixels[x] = MixMapped(op, pixels[x], mask[x]);
            break;
        }
    });
}

// One row of 8-bit pixels through the table, eight at a time: each group
// is read and written as one word, so the table pointer is not read again
// after every byte written (a byte store may alias anything) and the stores
// are whole words.
inline void MapRow8(uint8_t* pixels, const uint8_t* table, int32_t w, uint8_t* out)
{
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        uint64_t in;
        std::memcpy(&in, pixels + x, sizeof in);
        const auto at = [table, in](int shift) { return uint64_t { table[(in >> shift) & 0xff] } << shift; };
        const uint64_t mapped = at(0) | at(8) | at(16) | at(24) | at(32) | at(40) | at(48) | at(56);
        std::memcpy(out + x, &mapped, sizeof mapped);
    }
    for (; x < w; ++x)
        out[x] = table[pixels[x]];
}

// The 8-bit walk maps through one table. Every tile of the range inside
// the grid is made (an absent one reads 0, which the table may map to
// something), and the tiles left all zero are freed at the end.
inline void Walk8(const TFilterScope& scope, CImageTile8& image, const uint8_t* table)
{
    const auto fetch = [&image](int32_t column, int32_t row) { return image.GetTile(column, row); };
    WalkTiles(scope, image, fetch, [table](uint8_t* pixels, const uint8_t* mask, int32_t w, MaskPath) {
        if (!mask) {
            MapRow8(pixels, table, w, pixels);
            return;
        }
        // (m x new + (255 - m) x old) / 255, which is old at 0 and new at
        // 255 without a branch: the new values are looked up first so the
        // mix is a plain loop the compiler vectorises.
        uint8_t mapped[CImageTile8::kTileSide];
        MapRow8(pixels, table, w, mapped);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t m = mask[x];
            pixels[x] = static_cast<uint8_t>((mapped[x] * m + (255 - m) * pixels[x]) / 255);
        }
    });
    image.FreeEmptyTiles();
}

} // namespace kiln::color_walk
