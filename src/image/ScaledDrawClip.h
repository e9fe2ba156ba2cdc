#pragma once
#include <cstdint>

namespace kiln {

// A scaled blit: the source block (sx, sy, sw, sh) drawn onto the
// destination block (dx, dy, dw, dh). Clipping fills in stepX and stepY, the
// source pixels per destination pixel.
struct TStretchBltRect {
    double sx = 0;
    double sy = 0;
    double sw = 0;
    double sh = 0;
    double dx = 0;
    double dy = 0;
    double dw = 0;
    double dh = 0;
    double stepX = 0;
    double stepY = 0;
};

// Clips r against a srcW x srcH source and a dstW x dstH destination,
// keeping the scale; afterwards the destination block lies inside the
// destination, its size is whole, and the source origin is moved back by the
// destination origin's fraction so sampling lines up with whole pixels.
// False when nothing is left, and for empty or non-finite blocks.
bool ClipStretchBltRect(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH, TStretchBltRect& r);

// Makes a rectangle with a negative w or h the equivalent positive one, then
// clips it to a width x height image. False when nothing is left; the values
// are then normalised but unclipped. Never overflows, whatever the input.
bool ClipBlitRect(int32_t width, int32_t height, int32_t& x, int32_t& y, int32_t& w, int32_t& h);

} // namespace kiln
