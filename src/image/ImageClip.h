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

// A blit from one image into itself: the clipped source block is read out
// into a temporary image first, so overlapping blocks give the result of a
// blit from an untouched copy instead of reading pixels already written.
// Image is one of the raster images; info null means a plain copy.
template <class Image, class Info>
bool BltWithinImage(
    Image& image, const Info* info, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    TBltRect r { sx, sy, w, h, dx, dy };
    if (!ClipBltRect(image.width, image.height, image.width, image.height, r))
        return false;
    Image block;
    if (!block.Resize(r.w, r.h))
        return false;
    block.BltRect(nullptr, 0, 0, image, r.sx, r.sy, r.w, r.h);
    return image.BltRect(info, r.dx, r.dy, block, 0, 0, r.w, r.h);
}

// Clips r to a w x h image; false (r unchanged) when nothing is left.
bool ClipRectToImage(int32_t w, int32_t h, NRECT& r);

// Orders the inclusive run a..b of a row or column and cuts it to 0..n-1;
// false when it misses.
bool ClipRunToImage(int32_t& a, int32_t& b, int32_t n);

} // namespace kiln
