#pragma once
// Blits of CImageTile and their tile-to-tile row loop. Included only by
// CImageTile.cpp, which instantiates the three depths, and
// CImageTile_Depth.cpp.
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/RowOps.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "image/TiledRowLoop.h"

namespace kiln {

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

namespace tile_detail {

// Tile-to-tile row loop: each source row is combined into the destination's
// own row buffer between its ReadSpan and WriteSpan, which move only the
// span's cells.
template <class Dest, class Source, class Span>
bool BltTileRows(Dest& dest, int32_t dx, int32_t dy, const Source& source, int32_t sx, int32_t sy, int32_t w, int32_t h,
    BltOp op, bool track, Span span)
{
    const TBltRect rect { sx, sy, w, h, dx, dy };
    auto* own = dest.RowBuffer();
    return RunTiledRows(
        source, dest.Width(), dest.Height(), rect, op, track, [&](const auto* row, int32_t y, const TBltRect& r) {
            dest.ReadSpan(own, r.dx, y, r.w);
            span(row, r.sx, own, r.dx, r.w);
            dest.WriteSpan(own, r.dx, y, r.w);
        });
}

// Runs span(row buffer, x, width) over each row of the rectangle clipped to
// the image, between the row's ReadRow and WriteRow; false when it misses.
template <class Tile, class Span> bool FillRectRows(Tile& tile, int32_t x, int32_t y, int32_t w, int32_t h, Span span)
{
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(tile.Width(), tile.Height(), r))
        return false;
    auto* row = tile.RowBuffer();
    for (int32_t ry = r.y; ry < r.y + r.height; ++ry) {
        tile.ReadRow(row, r.x, ry, r.width);
        span(row, r.x, r.width);
        tile.WriteRow(row, r.x, ry, r.width);
    }
    return true;
}

} // namespace tile_detail

KILN_TILE_TEMPLATE
bool KILN_TILE::BltSameDepth(const BltInfo& info, int32_t dx, int32_t dy, const CImageTile& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h, bool track)
{
    // Both row buffers carry the row, so a self-blit works from a copy.
    if (&source == this) {
        CImageTile copy;
        copy.Assign(source);
        return BltSameDepth(info, dx, dy, copy, sx, sy, w, h, track);
    }
    return tile_detail::BltTileRows(*this, dx, dy, source, sx, sy, w, h, info.op, track,
        [&info](const RowCell* s, int32_t x0, RowCell* d, int32_t x1, int32_t n) {
            if constexpr (kIs32)
                BltSpan32(&info, s, x0, d, x1, n);
            else if constexpr (kIs8)
                BltSpan8(&info, s, x0, d, x1, n);
            else
                BltSpan1(&info, s, x0, d, x1, n);
        });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::Blt(
    const BltInfo& info, int32_t dx, int32_t dy, const CImageTile& source, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    return BltSameDepth(info, dx, dy, source, sx, sy, w, h, false);
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltTrack(
    const BltInfo& info, int32_t dx, int32_t dy, const CImageTile& source, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    return BltSameDepth(info, dx, dy, source, sx, sy, w, h, true);
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltTrackAll(const BltInfo& info, int32_t dx, int32_t dy, const CImageTile& source)
{
    return BltTrack(info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

KILN_TILE_TEMPLATE
void KILN_TILE::PlaceAt(int32_t x, int32_t y, const CImageTile& source)
{
    if (&source == this) {
        CImageTile copy;
        copy.Assign(source);
        PlaceAt(x, y, copy);
        return;
    }
    FreeTiles();
    BltInfo copy {};
    copy.op = BltOp::Copy;
    for (int32_t i = 0; i < source.m_down; ++i) {
        for (int32_t j = 0; j < source.m_across; ++j) {
            if (!source.m_tiles[j + i * source.m_across])
                continue;
            const int32_t sx = j * Size, sy = i * Size;
            // The source's own clip keeps the edge tiles' outer part out.
            Blt(copy, sx + x, sy + y, source, sx, sy, Size, Size);
        }
    }
}

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

} // namespace kiln
