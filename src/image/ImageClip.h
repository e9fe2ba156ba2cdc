#pragma once
#include <cstdint>

namespace kiln {

struct NRECT;

// A blit rectangle: a w x h block read at (sx, sy) of the source and written
// at (dx, dy) of the destination. Clipping keeps both blocks the same size.
struct TBltRect {
    int32_t sx = 0;
    int32_t sy = 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};

// Clips r against a srcW x srcH source and a dstW x dstH destination; a
// negative offset on either side moves both origins alike. False (r then
// unspecified) when nothing is left. Works in 64 bits so no input overflows.
bool ClipBltRect(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH, TBltRect& r);

// The row loop of every image blit: clips r, then calls
// row(sourceY, sourceX, destY, destX, count) for each row top to bottom.
// False when nothing is left.
template <class RowFn> bool ForEachBltRow(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH, TBltRect r, RowFn row)
{
    if (!ClipBltRect(srcW, srcH, dstW, dstH, r))
        return false;
    for (int32_t i = 0; i < r.h; ++i)
        row(r.sy + i, r.sx, r.dy + i, r.dx, r.w);
    return true;
}

// Clips r to a w x h image; false (r unchanged) when nothing is left.
bool ClipRectToImage(int32_t w, int32_t h, NRECT& r);

} // namespace kiln
