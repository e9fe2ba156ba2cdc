// The blits of CImageTile that the document compositor stands on: tiled
// layers onto plain band images, plain images and 1-bit layers onto tiled
// bands, the 32-to-8-bit band write, and the freeing of empty tiles. Like
// CImageTile_Depth.cpp, the members that only some depths have are
// instantiated one by one.
#include "image/CImageTile.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "image/CBltTable.h"
#include "image/CImageTileBltImpl.h"
#include "image/CImageTileImpl.h"

namespace kiln {

namespace {

// Row y of a tile (or any plain image) through its stride in bytes.
template <class Plain> auto RowOf(Plain& image, int32_t y)
{
    using Cell = std::remove_pointer_t<decltype(image.Data())>;
    using Byte = std::conditional_t<std::is_const_v<Cell>, const uint8_t, uint8_t>;
    return reinterpret_cast<Cell*>(reinterpret_cast<Byte*>(image.Data()) + static_cast<size_t>(y) * image.stride);
}

// The ops under which an empty (zero) source pixel leaves the destination
// as it was, for every source depth: only the allocated source tiles need
// visiting then, and each piece can be blended straight between the tiles'
// own rows. The others go row by row over the whole source.
bool EmptySourceKeepsDestination(BltOp op)
{
    switch (op) {
    case BltOp::Or:
    case BltOp::Xor:
    case BltOp::Normal:
    case BltOp::Multiply:
    case BltOp::Add:
    case BltOp::Erase:
    case BltOp::Inverse:
    case BltOp::NormalAlpha:
        return true;
    default:
        return false;
    }
}

// Clips the w x h block of source at (sx, sy), placed at (dx, dy), against
// a dstW x dstH destination, and hands each piece of it that lies in one
// allocated source tile to piece(tile, tx, ty, n, rows, x, y): n x rows
// pixels from (tx, ty) inside the tile, landing at (x, y).
template <class Source, class Piece>
bool ForEachSourceTile(const Source& source, TBltRect r, int32_t dstW, int32_t dstH, Piece piece)
{
    if (!ClipBltRect(source.Width(), source.Height(), dstW, dstH, r))
        return false;
    constexpr int32_t S = Source::kTileSide;
    for (int32_t tr = r.sy / S; tr <= (r.sy + r.h - 1) / S; ++tr) {
        const int32_t y0 = std::max(r.sy, tr * S), y1 = std::min(r.sy + r.h, (tr + 1) * S);
        for (int32_t tc = r.sx / S; tc <= (r.sx + r.w - 1) / S; ++tc) {
            const auto* tile = source.FindTile(tc, tr);
            if (!tile)
                continue;
            const int32_t x0 = std::max(r.sx, tc * S), x1 = std::min(r.sx + r.w, (tc + 1) * S);
            piece(*tile, x0 - tc * S, y0 - tr * S, x1 - x0, y1 - y0, r.dx + x0 - r.sx, r.dy + y0 - r.sy);
        }
    }
    return true;
}

// Blocks of rows for the tile blits: blend(source row, its stride, source
// x, target row, its stride, target x, width, row count), strides in bytes.
// EachRow blends them one span at a time, Rows32 in one call.
template <auto Span> auto EachRow(const TBltInfo32& info)
{
    return [&info](const auto* src, ptrdiff_t srcStride, int32_t sx, uint32_t* dst, ptrdiff_t dstStride, int32_t dx,
               int32_t n, int32_t rows) {
        using Byte = const uint8_t;
        for (int32_t i = 0; i < rows; ++i)
            Span(&info, reinterpret_cast<decltype(src)>(reinterpret_cast<Byte*>(src) + i * srcStride), sx,
                reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + i * dstStride), dx, n);
    };
}

inline auto Rows32(const TBltInfo32& info)
{
    return [&info](const uint32_t* src, ptrdiff_t srcStride, int32_t sx, uint32_t* dst, ptrdiff_t dstStride, int32_t dx,
               int32_t n, int32_t rows) { BltRows32(&info, src, sx, srcStride / 4, dst, dx, dstStride / 4, n, rows); };
}

// Tiled source onto a plain 32-bit image; every row written extends the
// blit dirty rectangle, which is left as it was before. The pieces of
// allocated tiles go to blend, whole rows to span.
template <class Source, class Span, class Blend>
bool BltTilesOntoImage(const Source& source, const TBltInfo32& info, CImage32& target, int32_t dx, int32_t dy,
    int32_t sx, int32_t sy, int32_t w, int32_t h, Span span, Blend blend)
{
    NRECT* dirty = GetBltDirtyRect();
    const TBltRect rect { sx, sy, w, h, dx, dy };
    if (!EmptySourceKeepsDestination(info.op)) {
        return tile_detail::RunTiledRows(source, target.width, target.height, rect, info.op, false,
            [&](const auto* row, int32_t y, const TBltRect& r) {
                span(&info, row, r.sx, RowOf(target, y), r.dx, r.w);
                dirty->AddPoint(r.dx, y);
                dirty->AddPoint(r.dx + r.w + 1, y);
            });
    }
    return ForEachSourceTile(source, rect, target.width, target.height,
        [&](const auto& tile, int32_t tx, int32_t ty, int32_t n, int32_t rows, int32_t x, int32_t y) {
            blend(RowOf(tile, ty), tile.stride, tx, RowOf(target, y), target.stride, x, n, rows);
            dirty->AddPoint(x, y);
            dirty->AddPoint(x + n + 1, y + rows - 1);
        });
}

// Rows of a fresh destination tile set to its absent value and blended at
// once: eight rows of 128 pixels (4 KB) stay in the first-level cache
// between the two.
constexpr int32_t kFreshRows = 8;

// Tiled source onto a tiled 32-bit image, each source piece cut again at
// the destination's tile edges and blended between the two tiles' rows:
// blend(source row, its stride, source x, target row, its stride, target
// x, width, row count) blends such a block of rows (strides in bytes).
// tileAt(column, row) gives the destination tile and whether it was made
// just now with its pixels unset; such a tile reads as absent, so its rows
// are set to that first, those under the piece a block at a time right
// before the block is blended.
template <class Source, class TileAt, class Blend>
bool BltTilesOntoTiles(
    const Source& source, CImageTile32& target, int32_t dx, int32_t dy, uint32_t absent, TileAt tileAt, Blend blend)
{
    constexpr int32_t S = CImageTile32::kTileSide;
    // Tile rows follow one another without a gap.
    const auto setRows = [absent](CImage32& tile, int32_t from, int32_t to) {
        tile_detail::SetCells(RowOf(tile, from), static_cast<size_t>(to - from) * S, absent);
    };
    return ForEachSourceTile(source, TBltRect { 0, 0, source.Width(), source.Height(), dx, dy }, target.Width(),
        target.Height(), [&](const auto& tile, int32_t tx, int32_t ty, int32_t n, int32_t rows, int32_t x, int32_t y) {
            for (int32_t r = y / S; r <= (y + rows - 1) / S; ++r) {
                const int32_t y0 = std::max(y, r * S), y1 = std::min(y + rows, (r + 1) * S);
                for (int32_t c = x / S; c <= (x + n - 1) / S; ++c) {
                    // Named apart, not bound as a pair: the lambda below
                    // captures it, which not every compiler takes.
                    const std::pair<CImage32*, bool> made = tileAt(c, r);
                    CImage32* const dest = made.first;
                    const bool fresh = made.second;
                    if (!dest)
                        continue;
                    const int32_t x0 = std::max(x, c * S), x1 = std::min(x + n, (c + 1) * S);
                    const int32_t top = y0 - r * S, bottom = y1 - r * S;
                    const auto part = [&](int32_t from, int32_t to) {
                        blend(RowOf(tile, ty + from + r * S - y), tile.stride, tx + x0 - x, RowOf(*dest, from),
                            dest->stride, x0 - c * S, x1 - x0, to - from);
                    };
                    if (!fresh) {
                        part(top, bottom);
                        continue;
                    }
                    setRows(*dest, 0, top);
                    setRows(*dest, bottom, S);
                    for (int32_t from = top; from < bottom; from += kFreshRows) {
                        const int32_t to = std::min(bottom, from + kFreshRows);
                        setRows(*dest, from, to);
                        part(from, to);
                    }
                }
            }
        });
}

// CompositeTiles' choice: tile by tile (tiles()) where the op leaves the
// destination alone under an empty source, else the row blit (rows()) over
// the whole source, which reads absent tiles as clear: where they stand for
// something else they are filled in first.
template <class Rows, class Tiles>
bool CompositeOrBlit(CImageTile32& target, const TBltInfo32& info, uint32_t absent, Rows rows, Tiles tiles)
{
    if (EmptySourceKeepsDestination(info.op))
        return tiles();
    if (absent != 0)
        target.FillAbsentTiles(absent);
    return rows();
}

} // namespace

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

KILN_TILE_TEMPLATE
bool KILN_TILE::BlendOnto(
    const TBltInfo32& info, CImage32& target, int32_t x, int32_t y) const requires kIsImage32<Image>
{
    return BltTilesOntoImage(*this, info, target, x, y, 0, 0, m_width, m_height, BltSpan32, Rows32(info));
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BlendRectOnto(const TBltInfo32& info, CImage32& target, int32_t dx, int32_t dy, int32_t sx, int32_t sy,
    int32_t w, int32_t h) const requires kIsImage32<Image>
{
    TBltRect r { sx, sy, w, h, dx, dy };
    if (!ClipBltRect(m_width, m_height, target.width, target.height, r))
        return false;
    GetBltDirtyRect()->Clear();
    return BltTilesOntoImage(*this, info, target, dx, dy, sx, sy, w, h, BltSpan32, Rows32(info));
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltRectToImage32(const TBltInfo32& info, CImage32& target, int32_t dx, int32_t dy, int32_t sx,
    int32_t sy, int32_t w, int32_t h) const requires(!kIsImage32<Image>)
{
    if constexpr (kIsBits)
        return BltTilesOntoImage(*this, info, target, dx, dy, sx, sy, w, h, BltSpan1To32, EachRow<BltSpan1To32>(info));
    else
        return BltTilesOntoImage(*this, info, target, dx, dy, sx, sy, w, h, BltSpan8To32, EachRow<BltSpan8To32>(info));
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltToImage32(const TBltInfo32& info, CImage32& target, int32_t x, int32_t y) const
    requires(!kIsImage32<Image>)
{
    return BltRectToImage32(info, target, x, y, 0, 0, m_width, m_height);
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltToImage8(
    const TBltInfo8& info, CImage8& target, int32_t x, int32_t y) const requires kIsImage8<Image>
{
    return tile_detail::RunTiledRows(*this, target.width, target.height, TBltRect { 0, 0, m_width, m_height, x, y },
        info.op, true, [&](const uint8_t* row, int32_t ty, const TBltRect& r) {
            BltSpan8(&info, row, r.sx, target.PixelPtr(0, ty), r.dx, r.w);
        });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::CopyToImage8(CImage8& target, int32_t x, int32_t y) const requires kIsImage8<Image>
{
    return BltToImage8(TBltInfo8 {}, target, x, y);
}

KILN_TILE_TEMPLATE
std::pair<Image*, bool> KILN_TILE::FreshTile(int32_t column, int32_t row)
{
    if (!InGrid(column, row))
        return { nullptr, false };
    std::unique_ptr<Image>& slot = m_tiles[column + row * m_across];
    if (slot)
        return { slot.get(), false };
    slot = tile_detail::UnsetTile<Image>(Size);
    return { slot.get(), true };
}

KILN_TILE_TEMPLATE
bool KILN_TILE::CompositeTiles(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile32& source,
    uint32_t absent) requires kIsImage32<Image>
{
    return CompositeOrBlit(
        *this, info, absent, [&] { return Blt(info, dx, dy, source, 0, 0, source.Width(), source.Height()); },
        [&] {
            return BltTilesOntoTiles(
                source, *this, dx, dy, absent, [this](int32_t c, int32_t r) { return FreshTile(c, r); }, Rows32(info));
        });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::CompositeTiles(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source,
    uint32_t absent) requires kIsImage32<Image>
{
    return CompositeOrBlit(
        *this, info, absent, [&] { return BltTile8All(info, dx, dy, source); },
        [&] {
            return BltTilesOntoTiles(
                source, *this, dx, dy, absent, [this](int32_t c, int32_t r) { return FreshTile(c, r); },
                EachRow<BltSpan8To32>(info));
        });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::CompositeTiles(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source,
    uint32_t absent) requires kIsImage32<Image>
{
    return CompositeOrBlit(
        *this, info, absent, [&] { return BltTile1All(info, dx, dy, source); },
        [&] {
            return BltTilesOntoTiles(
                source, *this, dx, dy, absent, [this](int32_t c, int32_t r) { return FreshTile(c, r); },
                EachRow<BltSpan1To32>(info));
        });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltTile1(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h) requires kIsImage32<Image>
{
    return tile_detail::BltTileRows(*this, dx, dy, source, sx, sy, w, h, info.op, true,
        [&info](const uint8_t* s, int32_t x0, uint32_t* d, int32_t x1, int32_t n) {
            BltSpan1To32(&info, s, x0, d, x1, n);
        });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltTile1All(
    const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source) requires kIsImage32<Image>
{
    return BltTile1(info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltTile32All(
    const TBltInfo8& info, int32_t dx, int32_t dy, const CImageTile32& source) requires kIsImage8<Image>
{
    return tile_detail::BltTileRows(*this, dx, dy, source, 0, 0, source.Width(), source.Height(), info.op, false,
        [&info](const uint32_t* s, int32_t x0, uint8_t* d, int32_t x1, int32_t n) {
            BltSpan32To8(&info, s, x0, d, x1, n);
        });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltImageRect(
    const BltInfo& info, int32_t x, int32_t y, const Image& image, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    NRECT* dirty = GetBltDirtyRect();
    dirty->Clear();
    TBltRect r { sx, sy, w, h, x, y };
    if (!ClipBltRect(image.width, image.height, m_width, m_height, r))
        return false;
    const bool skipEmpty = BltOpSkipsEmptySource(info.op);
    RowCell* own = m_row.get();
    for (int32_t i = 0; i < r.h; ++i) {
        const RowCell* row = RowOf(image, r.sy + i);
        if (skipEmpty) {
            // The bytes holding the span, for bits: neighbours may count.
            const bool any = kIsBits
                ? tile_detail::AnyBitSet(row + (r.sx >> 3), ((r.sx + r.w - 1) >> 3) - (r.sx >> 3) + 1)
                : tile_detail::AnyBitSet(row + r.sx, r.w);
            if (!any)
                continue;
        }
        const int32_t dy = r.dy + i;
        ReadRow(own, r.dx, dy, r.w);
        if constexpr (kIs32)
            BltSpan32(&info, row, r.sx, own, r.dx, r.w);
        else if constexpr (kIs8)
            BltSpan8(&info, row, r.sx, own, r.dx, r.w);
        else
            BltSpan1(&info, row, r.sx, own, r.dx, r.w);
        WriteRow(own, r.dx, dy, r.w);
        dirty->Union(NRECT(r.dx, dy, r.w, 1));
    }
    return true;
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltImage(const BltInfo& info, int32_t x, int32_t y, const Image& image)
{
    return BltImageRect(info, x, y, image, 0, 0, image.width, image.height);
}

KILN_TILE_TEMPLATE
bool KILN_TILE::FreeEmptyTilesInRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return false;
    // The tiles the rectangle touches, cut to the grid.
    const auto first
        = [](int64_t v) { return static_cast<int32_t>(std::max<int64_t>(0, tile_detail::FloorDiv(v, Size))); };
    const auto last = [](int64_t v, int32_t count) {
        return static_cast<int32_t>(std::min<int64_t>(count - 1, tile_detail::FloorDiv(v, Size)));
    };
    const int32_t c0 = first(x), c1 = last(int64_t { x } + w - 1, m_across);
    const int32_t r0 = first(y), r1 = last(int64_t { y } + h - 1, m_down);
    bool freed = false;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) {
            std::unique_ptr<Image>& tile = m_tiles[c + r * m_across];
            if (!tile)
                continue;
            // Row by row, so a tile with something in it is told at once.
            bool empty = true;
            for (int32_t y = 0; y < Size && empty; ++y) {
                const RowCell* row = TileRow(tile.get(), y);
                if constexpr (kIs32) {
                    uint32_t alpha = 0;
                    for (int32_t i = 0; i < Size; ++i)
                        alpha |= row[i];
                    empty = (alpha >> 24) == 0;
                } else {
                    empty = !tile_detail::AnyBitSet(row, kPieceCells);
                }
            }
            if (empty) {
                tile.reset();
                freed = true;
            }
        }
    }
    return freed;
}

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

template bool CImageTile32::BlendOnto(const TBltInfo32&, CImage32&, int32_t, int32_t) const;
template bool CImageTile32::BlendRectOnto(
    const TBltInfo32&, CImage32&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const;
template bool CImageTile8::BltToImage32(const TBltInfo32&, CImage32&, int32_t, int32_t) const;
template bool CImageTile1::BltToImage32(const TBltInfo32&, CImage32&, int32_t, int32_t) const;
template bool CImageTile8::BltRectToImage32(
    const TBltInfo32&, CImage32&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const;
template bool CImageTile1::BltRectToImage32(
    const TBltInfo32&, CImage32&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const;
template bool CImageTile8::BltToImage8(const TBltInfo8&, CImage8&, int32_t, int32_t) const;
template bool CImageTile8::CopyToImage8(CImage8&, int32_t, int32_t) const;
template bool CImageTile32::CompositeTiles(const TBltInfo32&, int32_t, int32_t, const CImageTile32&, uint32_t);
template bool CImageTile32::CompositeTiles(const TBltInfo32&, int32_t, int32_t, const CImageTile8&, uint32_t);
template bool CImageTile32::CompositeTiles(const TBltInfo32&, int32_t, int32_t, const CImageTile1&, uint32_t);
template bool CImageTile32::BltTile1(
    const TBltInfo32&, int32_t, int32_t, const CImageTile1&, int32_t, int32_t, int32_t, int32_t);
template bool CImageTile32::BltTile1All(const TBltInfo32&, int32_t, int32_t, const CImageTile1&);
template bool CImageTile8::BltTile32All(const TBltInfo8&, int32_t, int32_t, const CImageTile32&);
template bool CImageTile32::BltImageRect(
    const TBltInfo32&, int32_t, int32_t, const CImage32&, int32_t, int32_t, int32_t, int32_t);
template bool CImageTile8::BltImageRect(
    const TBltInfo8&, int32_t, int32_t, const CImage8&, int32_t, int32_t, int32_t, int32_t);
template bool CImageTile1::BltImageRect(
    const TBltInfo1&, int32_t, int32_t, const CImage1&, int32_t, int32_t, int32_t, int32_t);
template bool CImageTile32::BltImage(const TBltInfo32&, int32_t, int32_t, const CImage32&);
template bool CImageTile8::BltImage(const TBltInfo8&, int32_t, int32_t, const CImage8&);
template bool CImageTile1::BltImage(const TBltInfo1&, int32_t, int32_t, const CImage1&);
template std::pair<CImage32*, bool> CImageTile32::FreshTile(int32_t, int32_t);
template bool CImageTile32::FreeEmptyTilesInRect(int32_t, int32_t, int32_t, int32_t);
template bool CImageTile8::FreeEmptyTilesInRect(int32_t, int32_t, int32_t, int32_t);
template bool CImageTile1::FreeEmptyTilesInRect(int32_t, int32_t, int32_t, int32_t);

} // namespace kiln
