/*
 * Draws tiled 1-bit sources into a flat bitmap by handing each row the tile walker delivers to the
 * same span routine the flat blit uses.
 */
#include "image/CImage1.h"

#include "image/CImageTile.h"
#include "image/RowOps.h"
#include "image/TBltInfo1.h"
#include "image/TiledRowLoop.h"

namespace kiln {

bool CImage1::BltTile1(const TBltInfo1* info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx, int32_t sy,
    int32_t w, int32_t h)
{
    const TBltInfo1 copy;
    // A default record stands in for null, so the operation can be read without a test.
    const TBltInfo1* record = info ? info : &copy;
    return tile_detail::RunTiledRows(source, width, height, TBltRect { sx, sy, w, h, dx, dy }, record->op, true,
        [&](const uint8_t* row, int32_t y, const TBltRect& r) { BltSpan1(record, row, r.sx, RowPtr(y), r.dx, r.w); });
}

bool CImage1::CopyTile1(int32_t dx, int32_t dy, const CImageTile1& source)
{
    return BltTile1(nullptr, dx, dy, source, 0, 0, source.Width(), source.Height());
}

} // namespace kiln
