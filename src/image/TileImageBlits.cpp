/*
 * Draws rectangles of tiled 32-, 8- and 1-bit images onto plain images, row by row. Each blit
 * picks the span routine for its pair of depths and leaves clipping and the walk over the tiles to
 * RunTiledRows, which calls back with a source row, a destination row number and the rectangle to
 * use. The 32-bit destinations share BltInto32; the whole-source forms only fill in the rectangle.
 */
#include "image/TileImageBlits.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/RowOps.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TiledRowLoop.h"

namespace kiln {

namespace {

// Runs span(source row, sx, destination row, dx, w) for every row that the
// tiled loop hands on; the destination row is changed in place.
template <class Source, class Span>
bool BltInto32(CImage32& dest, BltOp op, int32_t dx, int32_t dy, const Source& source, int32_t sx, int32_t sy,
    int32_t w, int32_t h, Span span)
{
    // The op travels twice, here and in the record the span captures: the loop needs it to decide
    // whether rows without tiles may be skipped, so both must agree.
    return tile_detail::RunTiledRows(source, dest.width, dest.height, TBltRect { sx, sy, w, h, dx, dy }, op, true,
        [&](const auto* row, int32_t y, const TBltRect& r) {
            // Offsets and width come from r, not from the outer sx, dx and w, which are the
            // request before clipping. Widening y first keeps the product from overflowing: row
            // 49999 of a 50000-wide image starts at 2499950000, beyond int32_t.
            span(row, r.sx, dest.Data() + static_cast<size_t>(y) * dest.width, r.dx, r.w);
        });
}

} // namespace

bool BltTile32(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile32& source,
    int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    return BltInto32(dest, info.op, dx, dy, source, sx, sy, w, h,
        [&info](const uint32_t* s, int32_t x0, uint32_t* d, int32_t x1, int32_t n) {
            BltSpan32(&info, s, x0, d, x1, n);
        });
}

bool BltTile32All(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile32& source)
{
    return BltTile32(dest, info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

bool BltTile8(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h)
{
    return BltInto32(dest, info.op, dx, dy, source, sx, sy, w, h,
        [&info](const uint8_t* s, int32_t x0, uint32_t* d, int32_t x1, int32_t n) {
            BltSpan8To32(&info, s, x0, d, x1, n);
        });
}

bool BltTile8All(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source)
{
    return BltTile8(dest, info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

bool BltTile1(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h)
{
    // The source row is packed bits, so x0 is a bit position and cannot be added to s; x1 counts
    // whole 32-bit pixels.
    return BltInto32(dest, info.op, dx, dy, source, sx, sy, w, h,
        [&info](const uint8_t* s, int32_t x0, uint32_t* d, int32_t x1, int32_t n) {
            BltSpan1To32(&info, s, x0, d, x1, n);
        });
}

bool BltTile1All(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source)
{
    return BltTile1(dest, info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

bool BltTile1(CImage1& dest, const TBltInfo1& info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h)
{
    // BltInto32 does not fit here, since its row address assumes one array element per destination
    // pixel.
    return tile_detail::RunTiledRows(source, dest.width, dest.height, TBltRect { sx, sy, w, h, dx, dy }, info.op,
        true, [&](const uint8_t* row, int32_t y, const TBltRect& r) {
            BltSpan1(&info, row, r.sx, dest.RowPtr(y), r.dx, r.w);
        });
}

bool CopyTile1(CImage1& dest, int32_t dx, int32_t dy, const CImageTile1& source)
{
    // The plain copy rests on the record's default values; changing those changes this function.
    const TBltInfo1 info;
    return BltTile1(dest, info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

} // namespace kiln
