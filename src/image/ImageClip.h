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

// Clips r to a w x h image; false (r unchanged) when nothing is left.
bool ClipRectToImage(int32_t w, int32_t h, NRECT& r);

} // namespace kiln
