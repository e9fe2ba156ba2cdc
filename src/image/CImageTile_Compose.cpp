// The blits of CImageTile that the document compositor stands on: tiled
// layers onto plain band images, plain images and 1-bit layers onto tiled
// bands, the 32-to-8-bit band write, and the freeing of empty tiles. Like
// CImageTile_Depth.cpp, the members that only some depths have are
// instantiated one by one.
#include "image/CImageTile.h"

#include "image/CBltTable.h"
#include "image/CImageTileBltImpl.h"
#include "image/CImageTileImpl.h"

namespace kiln {

namespace {

// Tiled source rows onto a plain 32-bit image; every row written extends
// the blit dirty rectangle, which is left as it was before.
template <class Source, class Span>
bool BltTilesOntoImage(const Source& source, const TBltInfo32& info, CImage32& target, int32_t dx, int32_t dy,
    int32_t sx, int32_t sy, int32_t w, int32_t h, Span span)
{
    NRECT* dirty = GetBltDirtyRect();
    return tile_detail::RunTiledRows(source, target.width, target.height, TBltRect { sx, sy, w, h, dx, dy }, info.op,
        false, [&](const auto* row, int32_t y, const TBltRect& r) {
            span(&info, row, r.sx, target.Data() + static_cast<size_t>(y) * target.width, r.dx, r.w);
            dirty->AddPoint(r.dx, y);
            dirty->AddPoint(r.dx + r.w + 1, y);
        });
}

} // namespace

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

KILN_TILE_TEMPLATE
bool KILN_TILE::BlendOnto(const TBltInfo32& info, CImage32& target, int32_t x, int32_t y) const
    requires kIsImage32<Image>
{
    return BltTilesOntoImage(*this, info, target, x, y, 0, 0, m_width, m_height, BltSpan32);
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltRectToImage32(const TBltInfo32& info, CImage32& target, int32_t dx, int32_t dy, int32_t sx,
    int32_t sy, int32_t w, int32_t h) const requires(!kIsImage32<Image>)
{
    if constexpr (kIsBits)
        return BltTilesOntoImage(*this, info, target, dx, dy, sx, sy, w, h, BltSpan1To32);
    else
        return BltTilesOntoImage(*this, info, target, dx, dy, sx, sy, w, h, BltSpan8To32);
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltToImage32(const TBltInfo32& info, CImage32& target, int32_t x, int32_t y) const
    requires(!kIsImage32<Image>)
{
    return BltRectToImage32(info, target, x, y, 0, 0, m_width, m_height);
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
bool KILN_TILE::BltImage(const TBltInfo32& info, int32_t x, int32_t y, const CImage32& image) requires kIsImage32<Image>
{
    TBltRect r { 0, 0, image.width, image.height, x, y };
    if (!ClipBltRect(image.width, image.height, m_width, m_height, r))
        return false;
    const bool skipEmpty = BltOpSkipsEmptySource(info.op);
    uint32_t* own = m_row.get();
    for (int32_t i = 0; i < r.h; ++i) {
        const uint32_t* row = image.Data() + static_cast<size_t>(r.sy + i) * image.width;
        if (skipEmpty && !tile_detail::AnyBitSet(row + r.sx, r.w))
            continue;
        ReadRow(own, r.dx, r.dy + i, r.w);
        BltSpan32(&info, row, r.sx, own, r.dx, r.w);
        WriteRow(own, r.dx, r.dy + i, r.w);
    }
    return true;
}

KILN_TILE_TEMPLATE
bool KILN_TILE::FreeEmptyTilesInRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return false;
    // The tiles the rectangle touches, cut to the grid.
    const auto first = [](int64_t v) { return static_cast<int32_t>(std::max<int64_t>(0, tile_detail::FloorDiv(v, Size))); };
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
            bool empty;
            if constexpr (kIs32) {
                const uint32_t* p = tile->Data();
                uint32_t alpha = 0;
                for (int32_t i = 0; i < Size * Size; ++i)
                    alpha |= p[i];
                empty = (alpha >> 24) == 0;
            } else {
                empty = tile->IsClear();
            }
            if (empty) {
                tile.reset();
                freed = true;
            }
        }
    }
    return freed;
}

KILN_TILE_TEMPLATE
bool KILN_TILE::FreeEmptyTiles() { return FreeEmptyTilesInRect(0, 0, m_width, m_height); }

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

template bool CImageTile32::BlendOnto(const TBltInfo32&, CImage32&, int32_t, int32_t) const;
template bool CImageTile8::BltToImage32(const TBltInfo32&, CImage32&, int32_t, int32_t) const;
template bool CImageTile1::BltToImage32(const TBltInfo32&, CImage32&, int32_t, int32_t) const;
template bool CImageTile8::BltRectToImage32(
    const TBltInfo32&, CImage32&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const;
template bool CImageTile1::BltRectToImage32(
    const TBltInfo32&, CImage32&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const;
template bool CImageTile32::BltTile1(
    const TBltInfo32&, int32_t, int32_t, const CImageTile1&, int32_t, int32_t, int32_t, int32_t);
template bool CImageTile32::BltTile1All(const TBltInfo32&, int32_t, int32_t, const CImageTile1&);
template bool CImageTile8::BltTile32All(const TBltInfo8&, int32_t, int32_t, const CImageTile32&);
template bool CImageTile32::BltImage(const TBltInfo32&, int32_t, int32_t, const CImage32&);
template bool CImageTile32::FreeEmptyTilesInRect(int32_t, int32_t, int32_t, int32_t);
template bool CImageTile8::FreeEmptyTilesInRect(int32_t, int32_t, int32_t, int32_t);
template bool CImageTile1::FreeEmptyTilesInRect(int32_t, int32_t, int32_t, int32_t);
template bool CImageTile32::FreeEmptyTiles();
template bool CImageTile8::FreeEmptyTiles();
template bool CImageTile1::FreeEmptyTiles();

} // namespace kiln
