#pragma once
// The level builds of CMipmapTile2. Included only by CMipmapTile2.cpp,
// which instantiates the three chains.
#include <algorithm>
#include <cstring>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CMipmapTile2.h"
#include "image/MipmapReduce.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"

namespace kiln {

namespace mipmap_detail {

constexpr int32_t kHalf = 64;

template <class Tile>
using TileImage = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<const Tile&>().FindTile(0, 0))>>;

// Reduces one whole source tile into a 64 x 64 block of level cells.
template <class Source, class Cell> void ReduceTile(const TileImage<Source>* tile, Cell* out, int32_t outStride)
{
    constexpr int32_t cells = Source::kPieceCells;
    const auto* data = tile->Data();
    for (int32_t v = 0; v < kHalf; ++v) {
        const auto* r0 = data + static_cast<size_t>(2 * v) * cells;
        Cell* o = out + static_cast<size_t>(v) * outStride;
        if constexpr (Source::kIsBits)
            ReduceRows1To8(r0, r0 + cells, o, kHalf);
        else if constexpr (Source::kIs32)
            ReduceRows32(r0, r0 + cells, o, kHalf);
        else
            ReduceRows8(r0, r0 + cells, o, kHalf);
    }
}

// The level value standing for a source tile uniformly of value v.
template <class Source> auto UniformLevelValue(typename Source::Pixel v)
{
    if constexpr (Source::kIsBits)
        return static_cast<uint8_t>(v ? 255 : 0);
    else
        return v;
}

// One source tile after another: uniform tiles become a 64 x 64 fill,
// others their reduced block. Only non-zero reduced pixels may allocate a
// level tile; the quadrant a source tile lands on is still zero when it is
// written, so the block's zeros can go in with the rest.
template <class Dest, class Source> void BuildByTiles(Dest& dest, const Source& source)
{
    using Cell = typename Dest::RowCell;
    dest.FreeTiles();
    Cell block[kHalf * kHalf];
    for (int32_t r = 0; r < source.TilesDown(); ++r) {
        for (int32_t c = 0; c < source.TilesAcross(); ++c) {
            const auto* tile = source.FindTile(c, r);
            if (!tile)
                continue;
            typename Source::Pixel v;
            if (tile->IsUniform(v)) {
                typename Dest::FillInfo fill;
                if constexpr (Dest::kIs32)
                    fill.color = UniformLevelValue<Source>(v);
                else
                    fill.value = UniformLevelValue<Source>(v);
                dest.FillRect(fill, kHalf * c, kHalf * r, kHalf, kHalf);
                continue;
            }
            const int32_t w = std::min(kHalf, dest.Width() - kHalf * c);
            const int32_t h = std::min(kHalf, dest.Height() - kHalf * r);
            if (w <= 0 || h <= 0)
                continue;
            ReduceTile<Source>(tile, block, kHalf);
            Cell any = 0;
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x)
                    any |= block[y * kHalf + x];
            }
            if (any == 0)
                continue;
            auto* to = dest.GetTile(c / 2, r / 2);
            if (!to)
                continue;
            Cell* base = to->Data() + static_cast<size_t>(kHalf * (r % 2)) * Dest::kPieceCells + kHalf * (c % 2);
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(base + static_cast<size_t>(y) * Dest::kPieceCells, block + y * kHalf, w * sizeof(Cell));
        }
    }
}

// Each level tile from the four source tiles under it, each quadrant
// reduced straight into place; a level tile with no source tile is freed.
template <class Dest, class Source> void BuildByGather(Dest& dest, const Source& source)
{
    using Cell = typename Dest::RowCell;
    for (int32_t j = 0; j < dest.TilesDown(); ++j) {
        for (int32_t k = 0; k < dest.TilesAcross(); ++k) {
            const TileImage<Source>* quad[4] = { source.FindTile(2 * k, 2 * j), source.FindTile(2 * k + 1, 2 * j),
                source.FindTile(2 * k, 2 * j + 1), source.FindTile(2 * k + 1, 2 * j + 1) };
            if (!quad[0] && !quad[1] && !quad[2] && !quad[3]) {
                dest.FreeTile(k, j);
                continue;
            }
            auto* to = dest.GetOrCreateTile(k, j);
            if (!to)
                continue;
            for (int q = 0; q < 4; ++q) {
                Cell* out = to->Data() + static_cast<size_t>(kHalf * (q >> 1)) * Dest::kPieceCells + kHalf * (q & 1);
                if (quad[q]) {
                    ReduceTile<Source>(quad[q], out, Dest::kPieceCells);
                    continue;
                }
                for (int32_t y = 0; y < kHalf; ++y)
                    std::memset(out + static_cast<size_t>(y) * Dest::kPieceCells, 0, kHalf * sizeof(Cell));
            }
        }
    }
}

// A level side from the base side and 0.5^k: truncated, rounded up to
// even, at least 1.
inline int32_t LevelSide(int32_t side, double factor)
{
    int32_t v = static_cast<int32_t>(side * factor);
    if (v & 1)
        ++v;
    return v < 1 ? 1 : v;
}

template <class Tile> bool AtLeastOneTile(const Tile& t)
{
    return t.Width() >= Tile::kTileSide && t.Height() >= Tile::kTileSide;
}

} // namespace mipmap_detail

#define KILN_MIP_TEMPLATE template <class BaseTile, class LevelTile, int N>
#define KILN_MIP CMipmapTile2<BaseTile, LevelTile, N>

KILN_MIP_TEMPLATE
KILN_MIP::CMipmapTile2() = default;

KILN_MIP_TEMPLATE
KILN_MIP::~CMipmapTile2() = default;

KILN_MIP_TEMPLATE
bool KILN_MIP::Resize()
{
    if (!m_base)
        return true;
    // Every level from the base size, the factor halved as a double.
    double factor = 0.5;
    for (int k = 0; k < N; ++k) {
        m_levels[k].Resize(
            mipmap_detail::LevelSide(m_base->Width(), factor), mipmap_detail::LevelSide(m_base->Height(), factor));
        factor *= 0.5;
    }
    return true;
}

KILN_MIP_TEMPLATE
void KILN_MIP::Clear()
{
    if (!m_base)
        return;
    for (LevelTile& level : m_levels)
        level.FreeTiles();
}

KILN_MIP_TEMPLATE
bool KILN_MIP::Rebuild()
{
    if (!m_base)
        return false;
    mipmap_detail::BuildByTiles(m_levels[0], *m_base);
    for (int k = 1; k < N; ++k)
        mipmap_detail::BuildByTiles(m_levels[k], m_levels[k - 1]);
    return true;
}

KILN_MIP_TEMPLATE
bool KILN_MIP::ResizeAndBuild() requires std::same_as<LevelTile, CImageTile8>
{
    if (!m_base)
        return false;
    Resize();
    if (BaseTile::kIsBits || mipmap_detail::AtLeastOneTile(*m_base))
        mipmap_detail::BuildByGather(m_levels[0], *m_base);
    else
        mipmap_detail::BuildByTiles(m_levels[0], *m_base);
    for (int k = 1; k < N; ++k) {
        if (mipmap_detail::AtLeastOneTile(m_levels[k - 1]))
            mipmap_detail::BuildByGather(m_levels[k], m_levels[k - 1]);
        else
            mipmap_detail::BuildByTiles(m_levels[k], m_levels[k - 1]);
    }
    return true;
}

KILN_MIP_TEMPLATE
void KILN_MIP::BuildLevel(LevelTile* dest, const LevelTile* source)
{
    if (dest && source)
        mipmap_detail::BuildByTiles(*dest, *source);
}

KILN_MIP_TEMPLATE
void KILN_MIP::BuildFirstLevel(LevelTile* dest, const BaseTile* source) requires(!std::same_as<BaseTile, LevelTile>)
{
    if (dest && source)
        mipmap_detail::BuildByTiles(*dest, *source);
}

#undef KILN_MIP
#undef KILN_MIP_TEMPLATE

} // namespace kiln
