#pragma once
#include "image/CImageTileFwd.h"

namespace kiln {

struct TBltInfo32;

// Scaled blits of a tiled image into a 32-bit image: the source block
// (sx, sy, sw, sh) drawn onto the destination block (dx, dy, dw, dh) by
// nearest sampling in 16.16 fixed point, one gathered source row per
// destination row, with no zoomed copy of the source. The display draws a
// layer's mip level through them, so the source is never more than twice
// the destination's resolution.
//
// Rows whose source holds no tile are skipped when the op leaves the
// destination alone for an empty source; copy writes them as zeros. The
// record's sampleShift starts every row and span 1/128 source pixel
// further along. At exactly twice the size a source pixel over two by two
// destination pixels of one colour is blended once for all four, with the
// bytes blending each gives. Every blit clears the blit dirty rectangle
// first and grows it by (dx, y) and (dx + dw + 1, y) for each row it
// writes. False when the clipped blocks are empty (nothing drawn).
bool BltTileScaled32(const TBltInfo32& blit, CImage32& destination, double dx, double dy, double dw, double dh,
    const CImageTile32& source, double sx, double sy, double sw, double sh);
// 8-bit source as the coverage of blit.paintColor.
bool BltTileScaled8(const TBltInfo32& blit, CImage32& destination, double dx, double dy, double dw, double dh,
    const CImageTile8& source, double sx, double sy, double sw, double sh);
// 1-bit source: the set bits paint.
bool BltTileScaled1(const TBltInfo32& blit, CImage32& destination, double dx, double dy, double dw, double dh,
    const CImageTile1& source, double sx, double sy, double sw, double sh);

} // namespace kiln
