/*
 * Draws blocks of 32-bit, 8-bit and 1-bit tiled images into a plain 32-bit image. Each block
 * method picks the row function for its source depth and passes it to one shared template, which
 * supplies a blit record and lets the tiled loop call back with runs of source pixels. The
 * whole-image forms only fill in the source's size.
 */
#include "image/CImage32.h"

#include "image/CImageTile.h"
#include "image/RowOps.h"
#include "image/TBltInfo32.h"
#include "image/TiledRowLoop.h"

namespace kiln {

namespace {

// Runs span(record, source row, sx, destination row, dx, w) for every row
// the tiled loop hands on; the destination row is changed in place.
template <class Source, class Span>
bool BltTileInto(CImage32& dest, const TBltInfo32* info, int32_t dx, int32_t dy, const Source& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h, Span span)
{
    // Stands in for a null info, so the row function gets a record either way. It lives on the
    // stack, so span must not keep the pointer.
    const TBltInfo32 copy;
    const TBltInfo32* record = info ? info : &copy;
    return tile_detail::RunTiledRows(source, dest.width, dest.height, TBltRect { sx, sy, w, h, dx, dy }, record->op,
        true, [&](const auto* row, int32_t y, const TBltRect& r) {
            // The row pointer stays at column 0 and r.dx goes beside it: with a width of 100, row
            // 3 starts at pixel 300.
            span(record, row, r.sx, dest.Data() + static_cast<size_t>(y) * dest.width, r.dx, r.w);
        });
}

} // namespace

bool CImage32::BltTile32(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile32& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h)
{
    return BltTileInto(*this, info, dx, dy, source, sx, sy, w, h, BltSpan32);
}

bool CImage32::BltTile32All(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile32& source)
{
    return BltTile32(info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

bool CImage32::BltTile8(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile8& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h)
{
    return BltTileInto(*this, info, dx, dy, source, sx, sy, w, h, BltSpan8To32);
}

bool CImage32::BltTile8All(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile8& source)
{
    return BltTile8(info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

// sx and w count pixels, not bytes: BltTile1All passes Width() for w.
bool CImage32::BltTile1(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h)
{
    return BltTileInto(*this, info, dx, dy, source, sx, sy, w, h, BltSpan1To32);
}

bool CImage32::BltTile1All(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile1& source)
{
    return BltTile1(info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

} // namespace kiln
