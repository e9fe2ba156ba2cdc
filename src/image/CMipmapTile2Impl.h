#pragma once
// The level builds of CMipmapTile2. Included only by CMipmapTile2.cpp,
// which instantiates the three chains.
#include <algorithm>
#include <cstring>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CMipmapTile2.h"
#include "image/ImageClip.h"
#include "image/MipmapReduce.h"
#include "util/TaskPool.h"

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

// Source tile (c, r) into its 64 x 64 block of dest: a uniform tile as a
// fill, any other as its 2 x 2 reductions. Only non-zero reduced pixels may
// allocate a level tile. A build into a freshly emptied level skips absent
// source tiles and all-zero blocks; an update (refresh) must also clear
// what the block held before, so an absent tile fills its block with 0 and
// a zero block is still written into an existing level tile.
template <class Dest, class Source>
void ReduceSourceTile(Dest& dest, const Source& source, int32_t c, int32_t r, bool refresh)
{
    using Cell = typename Dest::RowCell;
    const auto* tile = source.FindTile(c, r);
    const int32_t w = std::min(kHalf, dest.Width() - kHalf * c);
    const int32_t h = std::min(kHalf, dest.Height() - kHalf * r);
    const size_t offset = static_cast<size_t>(kHalf * (r % 2)) * Dest::kPieceCells + kHalf * (c % 2);
    typename Source::Pixel v = 0;
    if (!tile || tile->IsUniform(v)) {
        if (!tile && !refresh)
            return;
        // The block's part inside the level straight into its level tile,
        // which is created only for a value other than 0, as a fill would
        // create it. No row buffer is used, so builds of other tile rows
        // may run at the same time.
        const auto value = UniformLevelValue<Source>(v);
        if (w <= 0 || h <= 0 || (value == 0 && !dest.FindTile(c / 2, r / 2)))
            return;
        auto* to = dest.GetOrCreateTile(c / 2, r / 2);
        for (int32_t y = 0; to && y < h; ++y)
            std::fill_n(to->Data() + offset + static_cast<size_t>(y) * Dest::kPieceCells, w, static_cast<Cell>(value));
        return;
    }
    if (w <= 0 || h <= 0)
        return;
    // A refresh of a whole block in an existing level tile writes every
    // reduced pixel, zero or not: straight into place.
    if (refresh && w == kHalf && h == kHalf && dest.FindTile(c / 2, r / 2)) {
        if (auto* to = dest.GetOrCreateTile(c / 2, r / 2))
            ReduceTile<Source>(tile, to->Data() + offset, Dest::kPieceCells);
        return;
    }
    Cell block[kHalf * kHalf];
    ReduceTile<Source>(tile, block, kHalf);
    Cell any = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x)
            any |= block[y * kHalf + x];
    }
    if (any == 0 && !(refresh && dest.FindTile(c / 2, r / 2)))
        return;
    auto* to = dest.GetTile(c / 2, r / 2);
    if (!to)
        return;
    Cell* base = to->Data() + offset;
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(base + static_cast<size_t>(y) * Dest::kPieceCells, block + y * kHalf, w * sizeof(Cell));
}

// The source tiles of dest's tile rows [first, end), one after another,
// into an emptied level.
template <class Dest, class Source> void BuildTileRows(Dest& dest, const Source& source, int32_t first, int32_t end)
{
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(int64_t { end } * 2, source.TilesDown()));
    for (int32_t r = first * 2; r < last; ++r) {
        for (int32_t c = 0; c < source.TilesAcross(); ++c)
            ReduceSourceTile(dest, source, c, r, false);
    }
}

// One source tile after another into an emptied level.
template <class Dest, class Source> void BuildByTiles(Dest& dest, const Source& source)
{
    dest.FreeTiles();
    BuildTileRows(dest, source, 0, (source.TilesDown() + 1) / 2);
}

// The reduction of the 2 x 2 block at (x, y) of one tile (x, y even).
template <class Source> auto Reduce2x2(const TileImage<Source>& tile, int32_t x, int32_t y)
{
    if constexpr (Source::kIsBits)
        return tile.Coverage2x2(x, y);
    else
        return tile.Average2x2(x, y);
}

// Refreshes the level pixels under source rectangle r (even edges, inside
// the base): pixel by pixel for a small rectangle, where visiting whole
// tiles would redo far more than was edited; tile by tile otherwise.
template <class Dest, class Source> void UpdateLevel(Dest& dest, const Source& source, const NRECT& r)
{
    constexpr int32_t side = Source::kTileSide;
    if (r.width + r.height < 2 * side) {
        for (int32_t y = r.y; y < r.y + r.height; y += 2) {
            for (int32_t x = r.x; x < r.x + r.width; x += 2) {
                const auto* tile = source.FindTile(x / side, y / side);
                dest.SetPixel(x >> 1, y >> 1, tile ? Reduce2x2<Source>(*tile, x % side, y % side) : 0);
            }
        }
        return;
    }
    const int32_t c1 = std::min((r.x + r.width - 1) / side, source.TilesAcross() - 1);
    const int32_t r1 = std::min((r.y + r.height - 1) / side, source.TilesDown() - 1);
    for (int32_t row = r.y / side; row <= r1; ++row) {
        for (int32_t c = r.x / side; c <= c1; ++c)
            ReduceSourceTile(dest, source, c, row, true);
    }
}

// Each level tile from the four source tiles under it, each quadrant
// reduced straight into place; a level tile with no source tile is freed.
template <class Dest, class Source> void BuildByGather(Dest& dest, const Source& source, int32_t first, int32_t end)
{
    using Cell = typename Dest::RowCell;
    for (int32_t j = first; j < std::min(end, dest.TilesDown()); ++j) {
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

// The rectangle of a one-level update: clipped to the base size (levels are
// never larger), starting on even pixels, no side below 2. False when
// nothing is left or there is no base.
// Moves an odd left or top edge one pixel out.
inline void StartOnEven(NRECT& r)
{
    if (r.x & 1) {
        --r.x;
        ++r.width;
    }
    if (r.y & 1) {
        --r.y;
        ++r.height;
    }
}

// From the source rectangle of one level's refresh to the next one's: the
// level pixels the pass rewrote, its 2 x 2 blocks, edges outward, so an odd
// edge keeps the block it reaches into.
inline void NextSourceRect(NRECT& r)
{
    const int32_t x0 = r.x / 2, y0 = r.y / 2;
    r.Set(x0, y0, (r.x + r.width + 1) / 2 - x0, (r.y + r.height + 1) / 2 - y0);
    StartOnEven(r);
    r.width += r.width & 1;
    r.height += r.height & 1;
}

template <class Tile> bool LevelUpdateRect(const Tile* base, int32_t x, int32_t y, int32_t w, int32_t h, NRECT& r)
{
    r = NRECT(x, y, w, h);
    if (!base || !ClipRectToImage(base->Width(), base->Height(), r))
        return false;
    mipmap_detail::StartOnEven(r);
    r.width = std::max(r.width, 2);
    r.height = std::max(r.height, 2);
    return true;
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
    DropOwed();
    m_firstOwed = false;
    ++m_changes;
    ++m_writes;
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
    DropOwed();
    m_firstOwed = false;
    ++m_changes;
    ++m_writes;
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
    DropOwed();
    m_firstOwed = false;
    ++m_changes;
    ++m_writes;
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
        mipmap_detail::BuildByGather(m_levels[0], *m_base, 0, m_levels[0].TilesDown());
    else
        mipmap_detail::BuildByTiles(m_levels[0], *m_base);
    for (int k = 1; k < N; ++k) {
        if (mipmap_detail::AtLeastOneTile(m_levels[k - 1]))
            mipmap_detail::BuildByGather(m_levels[k], m_levels[k - 1], 0, m_levels[k].TilesDown());
        else
            mipmap_detail::BuildByTiles(m_levels[k], m_levels[k - 1]);
    }
    return true;
}

KILN_MIP_TEMPLATE
int32_t KILN_MIP::StartBuild(bool gather, bool keepFirst)
{
    if (!m_base)
        return 0;
    m_gather = gather;
    m_keepFirst = keepFirst;
    if (gather)
        Resize();
    else
        Clear();
    constexpr int32_t rows = 1 << kBandLevels;
    return std::max(1, (m_base->TilesDown() + rows - 1) / rows);
}

KILN_MIP_TEMPLATE
bool KILN_MIP::Gathers(int k) const
{
    if (!m_gather)
        return false;
    if (k == 1)
        return BaseTile::kIsBits || mipmap_detail::AtLeastOneTile(*m_base);
    return mipmap_detail::AtLeastOneTile(m_levels[k - 2]);
}

KILN_MIP_TEMPLATE
void KILN_MIP::BuildLevelRows(int k, int32_t first, int32_t end) const
{
    LevelTile& dest = m_levels[k - 1];
    const bool gather = Gathers(k);
    if (k == 1 && gather)
        mipmap_detail::BuildByGather(dest, *m_base, first, end);
    else if (k == 1)
        mipmap_detail::BuildTileRows(dest, *m_base, first, end);
    else if (gather)
        mipmap_detail::BuildByGather(dest, m_levels[k - 2], first, end);
    else
        mipmap_detail::BuildTileRows(dest, m_levels[k - 2], first, end);
}

KILN_MIP_TEMPLATE
void KILN_MIP::BuildBand(int32_t band)
{
    if (!m_base)
        return;
    // Level k's tile rows of the band: 2^(kBandLevels - k) of them, each
    // from the two rows above it, so the band needs no other band's rows.
    // A level has no more rows than the bands cover: its side is at most
    // the base side halved k times, rounded up.
    for (int k = 1; k <= kBandLevels; ++k) {
        const int32_t rows = 1 << (kBandLevels - k);
        BuildLevelRows(k, band * rows, (band + 1) * rows);
    }
    // Level 2's rows of the band were the last to read its level-1 rows.
    if (m_keepFirst || kBandLevels < 2)
        return;
    LevelTile& first = m_levels[0];
    constexpr int32_t rows = 1 << (kBandLevels - 1);
    for (int32_t r = band * rows; r < std::min((band + 1) * rows, first.TilesDown()); ++r) {
        for (int32_t c = 0; c < first.TilesAcross(); ++c)
            first.FreeTile(c, r);
    }
}

KILN_MIP_TEMPLATE
void KILN_MIP::BuildRest()
{
    if (!m_base)
        return;
    // The bands wrote on several threads at once, so the count of writes
    // moves here, once the whole build is done.
    ++m_writes;
    for (int k = kBandLevels + 1; k <= N; ++k)
        BuildLevelRows(k, 0, INT32_MAX);
    m_firstOwed = !m_keepFirst && kBandLevels >= 2;
}

KILN_MIP_TEMPLATE
void KILN_MIP::BuildFirstIfOwed() const
{
    if (!m_firstOwed)
        return;
    m_firstOwed = false;
    if (!m_base)
        return;
    ++m_writes;
    // Level 1 as the build that dropped it would have left it, its tile
    // rows side by side (each writes only its own rows): a big layer's
    // level is not built on one core while the window waits.
    m_levels[0].FreeTiles();
    constexpr int32_t rowsPerItem = 2;
    const int32_t items = (m_levels[0].TilesDown() + rowsPerItem - 1) / rowsPerItem;
    CTaskPool pool;
    pool.Run(items, [this](int32_t i, int32_t) { BuildLevelRows(1, i * rowsPerItem, (i + 1) * rowsPerItem); });
}

KILN_MIP_TEMPLATE
bool KILN_MIP::BaseRefreshRect(int32_t x, int32_t y, int32_t w, int32_t h, NRECT& r) const
{
    if (!m_base)
        return false;
    r.Set(x, y, w, h);
    if (!ClipRectToImage(m_base->Width(), m_base->Height(), r))
        return false;
    // Both edges outward to even, so an odd edge pixel keeps its block.
    const int32_t right = r.x + r.width + ((r.x + r.width) & 1);
    const int32_t bottom = r.y + r.height + ((r.y + r.height) & 1);
    r.x &= ~1;
    r.y &= ~1;
    r.width = right - r.x;
    r.height = bottom - r.y;
    return true;
}

KILN_MIP_TEMPLATE
void KILN_MIP::RefreshLevels(NRECT r, int from, int to) const
{
    // Level 1 is written from 1 on and read from 2 on.
    if (from <= 2)
        BuildFirstIfOwed();
    ++m_writes;
    for (int k = 1; k <= to; ++k) {
        if (k > 1)
            mipmap_detail::NextSourceRect(r);
        if (k < from)
            continue;
        if (k > 1)
            UpdateLevelRect(&m_levels[k - 2], &m_levels[k - 1], r.x, r.y, r.width, r.height);
        else if constexpr (std::same_as<BaseTile, LevelTile>)
            UpdateLevelRect(m_base, &m_levels[0], r.x, r.y, r.width, r.height);
        else
            UpdateFirstLevelRect(m_base, &m_levels[0], r.x, r.y, r.width, r.height);
    }
}

KILN_MIP_TEMPLATE
bool KILN_MIP::UpdateRect(int32_t x, int32_t y, int32_t w, int32_t h, int n)
{
    Settle(N);
    ++m_changes;
    ++m_writes;
    NRECT r;
    if (!BaseRefreshRect(x, y, w, h, r))
        return false;
    RefreshLevels(r, 1, std::clamp(n, 1, N));
    return true;
}

KILN_MIP_TEMPLATE
void KILN_MIP::DeferRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    NRECT r;
    if (!BaseRefreshRect(x, y, w, h, r))
        return;
    // Another rectangle is refreshed now, as it would have been at once:
    // a refresh over a rectangle around both could take another path
    // (whole tiles or single blocks) through some level.
    SettleOtherThan(x, y, w, h);
    // Levels already refreshed over the rectangle are redone: the base
    // under it changed since.
    m_owed = r;
    m_settled = 0;
}

KILN_MIP_TEMPLATE
void KILN_MIP::SettleOtherThan(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    NRECT r;
    if (IsOwed() && !(BaseRefreshRect(x, y, w, h, r) && r == m_owed))
        Settle(N);
}

KILN_MIP_TEMPLATE
void KILN_MIP::Settle(int n) const
{
    n = std::min(n, N);
    if (!IsOwed() || n <= m_settled)
        return;
    // A base resized since the refresh was owed waits for Resize, which
    // empties the levels anyway.
    if (!m_base || m_levels[0].Width() != mipmap_detail::LevelSide(m_base->Width(), 0.5)
        || m_levels[0].Height() != mipmap_detail::LevelSide(m_base->Height(), 0.5)) {
        DropOwed();
        return;
    }
    RefreshLevels(m_owed, m_settled + 1, n);
    m_settled = n;
    if (n == N)
        DropOwed();
}

KILN_MIP_TEMPLATE
void KILN_MIP::WrittenRects(NRECT r, NRECT (&out)[N]) const
{
    constexpr int32_t side = LevelTile::kTileSide;
    for (int k = 1; k <= N; ++k) {
        if (k > 1)
            mipmap_detail::NextSourceRect(r);
        // A refresh by source tiles writes each tile's whole block, also
        // past the level's edge within its last tiles, where the next
        // level's reduction reads.
        NRECT whole = r;
        whole.ExpandToGridSquare(side);
        NRECT& o = out[k - 1];
        o.Set(whole.x / 2, whole.y / 2, whole.width / 2, whole.height / 2);
        const LevelTile& level = m_levels[k - 1];
        if (!ClipRectToImage(level.TilesAcross() * side, level.TilesDown() * side, o))
            o = NRECT();
    }
}

namespace mipmap_detail {

// Copies rectangle r (inside both, same sizes) of one tiled level into
// another, tile by tile: a part of an absent source tile is copied as 0,
// and only into a target tile that exists.
template <class Tile> void CopyLevelRect(Tile& to, const Tile& from, const NRECT& r)
{
    constexpr int32_t side = Tile::kTileSide;
    using Cell = typename Tile::RowCell;
    for (int32_t row = r.y / side; row <= (r.y + r.height - 1) / side; ++row) {
        for (int32_t column = r.x / side; column <= (r.x + r.width - 1) / side; ++column) {
            const int32_t x0 = std::max(r.x, column * side), x1 = std::min(r.x + r.width, (column + 1) * side);
            const int32_t y0 = std::max(r.y, row * side), y1 = std::min(r.y + r.height, (row + 1) * side);
            const auto* source = from.FindTile(column, row);
            auto* target = source || to.FindTile(column, row) ? to.GetOrCreateTile(column, row) : nullptr;
            if (!target)
                continue;
            for (int32_t y = y0; y < y1; ++y) {
                const size_t at = static_cast<size_t>(y - row * side) * Tile::kPieceCells + (x0 - column * side);
                Cell* out = target->Data() + at;
                if (source)
                    std::memcpy(out, source->Data() + at, (x1 - x0) * sizeof(Cell));
                else
                    std::memset(out, 0, (x1 - x0) * sizeof(Cell));
            }
        }
    }
}

} // namespace mipmap_detail

KILN_MIP_TEMPLATE
bool KILN_MIP::Keep(int32_t x, int32_t y, int32_t w, int32_t h, TKept& kept) const
{
    NRECT r;
    kept.changes = ~uint64_t { 0 };
    if (m_firstOwed || !BaseRefreshRect(x, y, w, h, r) || (IsOwed() && (m_owed != r || m_settled < 2)))
        return false;
    Settle(N);
    NRECT rects[N];
    WrittenRects(r, rects);
    // Levels unwritten since they were kept or put back over the same
    // rectangle are what the copy holds already: stepping back and forth
    // puts back one state and keeps it again unchanged. (Which tiles the
    // copy holds does not matter then: a tile the levels hold there now
    // stays until the put-back, as only a build or a clear frees one, and
    // either voids the copy.)
    const bool same = kept.writes == m_writes && kept.rect == r;
    for (int k = 0; k < N; ++k) {
        const bool sized
            = kept.levels[k].Width() == m_levels[k].Width() && kept.levels[k].Height() == m_levels[k].Height();
        if (same && sized)
            continue;
        // Tiles kept before are reused: only the rectangles are read back.
        if (!sized)
            kept.levels[k].Resize(m_levels[k].Width(), m_levels[k].Height());
        if (!rects[k].IsNull())
            mipmap_detail::CopyLevelRect(kept.levels[k], m_levels[k], rects[k]);
    }
    kept.rect = r;
    kept.changes = m_changes;
    kept.writes = m_writes;
    return true;
}

KILN_MIP_TEMPLATE
bool KILN_MIP::PutBack(int32_t x, int32_t y, int32_t w, int32_t h, TKept& kept)
{
    NRECT r;
    if (m_firstOwed || kept.changes != m_changes || !BaseRefreshRect(x, y, w, h, r) || r != kept.rect
        || (IsOwed() && m_owed != r))
        return false;
    NRECT rects[N];
    WrittenRects(r, rects);
    for (int k = 0; k < N; ++k) {
        if (kept.levels[k].Width() != m_levels[k].Width() || kept.levels[k].Height() != m_levels[k].Height())
            return false;
    }
    for (int k = 0; k < N; ++k) {
        if (!rects[k].IsNull())
            mipmap_detail::CopyLevelRect(m_levels[k], kept.levels[k], rects[k]);
    }
    DropOwed();
    ++m_writes;
    kept.writes = m_writes;
    return true;
}

KILN_MIP_TEMPLATE
void KILN_MIP::UpdateLevelRect(
    const LevelTile* source, LevelTile* dest, int32_t x, int32_t y, int32_t w, int32_t h) const
{
    NRECT r;
    if (source && dest && mipmap_detail::LevelUpdateRect(m_base, x, y, w, h, r))
        mipmap_detail::UpdateLevel(*dest, *source, r);
}

KILN_MIP_TEMPLATE
void KILN_MIP::UpdateFirstLevelRect(const BaseTile* source, LevelTile* dest, int32_t x, int32_t y, int32_t w,
    int32_t h) const requires(!std::same_as<BaseTile, LevelTile>)
{
    NRECT r;
    if (source && dest && mipmap_detail::LevelUpdateRect(m_base, x, y, w, h, r))
        mipmap_detail::UpdateLevel(*dest, *source, r);
}

KILN_MIP_TEMPLATE
int64_t KILN_MIP::GetMemorySize() const
{
    constexpr int64_t tileBytes = int64_t { LevelTile::kPieceBytes } * LevelTile::kTileSide;
    int64_t tiles = 0;
    for (const LevelTile& level : m_levels)
        tiles += level.CountTiles();
    return tiles * tileBytes;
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
