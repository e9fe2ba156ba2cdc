/*
 * Cuts blit rectangles down to what overlaps the images, rewriting the caller's values in place.
 * ClipStretchBltRect works in doubles: it fixes the scale, trims the near edges, then the far
 * ones, and last rounds the size and aligns the source origin. ClipBlitRect works in integers,
 * making negative extents positive before ClipRectToImage cuts.
 */
#include "image/ScaledDrawClip.h"

#include "image/ImageClip.h"
#include "util/NRECT.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace kiln {

namespace {

double Fraction(double v)
{
    return v - std::trunc(v);
}

// A negative extent turned positive in 64 bits, then saturated back to the
// int32 range; the saturated ends lie beyond any image, so clipping is
// unaffected.
void Normalise(int32_t& origin, int32_t& extent)
{
    if (extent >= 0)
        return;
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Origin 10 with extent -4 ends at 10, so it becomes origin 6, extent 4.
    const int64_t end = origin;
    int64_t start = static_cast<int64_t>(origin) + extent;
    if (start < kMin)
        start = kMin;
    int64_t size = end - start;
    if (size > kMax)
        size = kMax;
    origin = static_cast<int32_t>(start);
    extent = static_cast<int32_t>(size);
}

} // namespace

bool ClipStretchBltRect(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH, TStretchBltRect& r)
{
    if (!(r.dw > 0 && r.dh > 0))
        return false;
    // A non-positive source extent would give a negative step that a later
    // shift of the destination turns into reads before the source.
    if (!(r.sw > 0 && r.sh > 0))
        return false;
    for (double v : { r.sx, r.sy, r.sw, r.sh, r.dx, r.dy, r.dw, r.dh })
        if (!std::isfinite(v))
            return false;
    // Taken before any trimming, so every later cut converts at the original scale.
    const double kx = r.sw / r.dw;
    const double ky = r.sh / r.dh;
    if (r.sx < 0) {
        // With sx = -10 and kx = 2 the destination starts 5 pixels later and is 5 narrower.
        const double t = -r.sx / kx;
        r.dx += t;
        r.dw -= t;
        r.sx = 0;
    }
    if (r.sy < 0) {
        const double t = -r.sy / ky;
        r.dy += t;
        r.dh -= t;
        r.sy = 0;
    }
    if (r.dx < 0) {
        // dx is negative here, so sx moves forward while sw and dw shrink.
        r.sx -= kx * r.dx;
        r.sw += kx * r.dx;
        r.dw += r.dx;
        r.dx = 0;
    }
    if (r.dy < 0) {
        r.sy -= ky * r.dy;
        r.sh += ky * r.dy;
        r.dh += r.dy;
        r.dy = 0;
    }
    if (r.dx + r.dw > dstW)
        r.dw = dstW - r.dx;
    if (r.dy + r.dh > dstH)
        r.dh = dstH - r.dy;
    // The overshoot is in source pixels: 10 too many at kx = 2 takes 5 off dw.
    if (r.sx + kx * r.dw > srcW)
        r.dw -= (r.sx + kx * r.dw - srcW) / kx;
    if (r.sy + ky * r.dh > srcH)
        r.dh -= (r.sy + ky * r.dh - srcH) / ky;
    r.dw = std::ceil(r.dw);
    r.dh = std::ceil(r.dh);
    if (!(r.dx + r.dw > 0 && r.dy + r.dh > 0 && r.dx < dstW && r.dy < dstH && r.dw > 0 && r.dh > 0 && r.sw > 0
            && r.sh > 0))
        return false;
    r.stepX = kx;
    r.stepY = ky;
    // With dx = 4.25 and kx = 2, sx steps back by 0.5; the clamp below keeps it from going
    // negative.
    r.sx -= kx * Fraction(r.dx);
    r.sy -= ky * Fraction(r.dy);
    if (r.sx < 0)
        r.sx = 0;
    if (r.sy < 0)
        r.sy = 0;
    return true;
}

bool ClipBlitRect(int32_t width, int32_t height, int32_t& x, int32_t& y, int32_t& w, int32_t& h)
{
    Normalise(x, w);
    Normalise(y, h);
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(width, height, r))
        return false;
    x = r.x;
    y = r.y;
    w = r.width;
    h = r.height;
    return true;
}

} // namespace kiln
