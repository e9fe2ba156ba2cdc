/*
 * Cuts blit rectangles, plain rectangles and runs to the part inside an image, returning false
 * when nothing is left. Blit clipping trims against the source first, then the destination, moving
 * both origins together so that each remaining pixel keeps its target.
 */
#include "image/ImageClip.h"

#include <algorithm>
#include <utility>

#include "util/NRECT.h"

namespace kiln {

bool ClipBltRect(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH, TBltRect& r)
{
    // Sums of two int32 fields may leave the int32 range; 64 bits cannot.
    int64_t sx = r.sx, sy = r.sy, w = r.w, h = r.h, dx = r.dx, dy = r.dy;
    if (w + dx <= 0 || h + dy <= 0 || dx >= dstW || dy >= dstH || sx >= srcW || sy >= srcH || sx + w < 0 || sy + h < 0)
        return false;
    if (sx + w >= srcW)
        w = srcW - sx;
    if (sy + h >= srcH)
        h = srcH - sy;
    if (sx < 0) {
        // For example, sx = -3, w = 10, dx = 2 becomes sx = 0, w = 7, dx = 5.
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (dx < 0) {
        // The sum sx + w is unchanged, so the source cut above still holds.
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (dx + w > dstW)
        w = dstW - dx;
    if (dy + h > dstH)
        h = dstH - dy;
    // Catches sx = -5 with w = 5, which passes the first test.
    if (w <= 0 || h <= 0)
        return false;
    // Everything now lies inside both images, so it fits in 32 bits again.
    r.sx = static_cast<int32_t>(sx);
    r.sy = static_cast<int32_t>(sy);
    r.w = static_cast<int32_t>(w);
    r.h = static_cast<int32_t>(h);
    r.dx = static_cast<int32_t>(dx);
    r.dy = static_cast<int32_t>(dy);
    return true;
}

bool ClipRectToImage(int32_t imageW, int32_t imageH, NRECT& r)
{
    int64_t x = r.x, y = r.y, w = r.width, h = r.height;
    if (w <= 0 || h <= 0 || x >= imageW || y >= imageH || x + w <= 0 || y + h <= 0)
        return false;
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > imageW)
        w = imageW - x;
    if (y + h > imageH)
        h = imageH - y;
    r.Set(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h));
    return true;
}

bool ClipRunToImage(int32_t& a, int32_t& b, int32_t n)
{
    if (b < a)
        std::swap(a, b);
    // On a miss, reversed ends stay swapped.
    if (b < 0 || a >= n)
        return false;
    // With n = 10, the run 12..-3 becomes 0..9.
    a = std::max(a, 0);
    b = std::min(b, n - 1);
    return true;
}

} // namespace kiln
