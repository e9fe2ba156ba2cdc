// The rotated and scaled blit of CImage32, with which the canvas view draws
// the composited page turned, zoomed and mirrored into its window buffer.
//
// Source positions step in 16.16 fixed point along each destination row.
// Instead of testing every pixel against the source bounds, each row first
// works out, in exact integer arithmetic, the run of pixels whose sample
// lands inside the source; the loop over that run then only reads and
// writes.
#include "image/CImage32.h"

#include "image/ScaledDrawClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace kiln {

namespace {

constexpr double kOne = 65536.0;
constexpr double kHalfPi = 1.5707963267948966;
// Steps beyond 2^24 source pixels per destination pixel (a zoom below about
// 1e-7) are refused, so that no sum of a row start and its steps can leave
// 64 bits.
constexpr double kMaxStep = 1099511627776.0; // 2^40 in 16.16
constexpr double kMaxStart = 70368744177664.0; // 2^46 in 16.16
// Side of the destination blocks drawn one at a time.
constexpr int32_t kBlockSide = 64;

int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Narrows [lo, hi) to the k for which 0 <= f + k * step < limit.
void NarrowToAxis(int64_t f, int64_t step, int64_t limit, int64_t& lo, int64_t& hi)
{
    if (step == 0) {
        if (f < 0 || f >= limit)
            hi = lo;
        return;
    }
    int64_t first, end;
    if (step > 0) {
        first = FloorDiv(-f + step - 1, step);
        end = FloorDiv(limit - 1 - f, step) + 1;
    } else {
        first = FloorDiv(f - limit, -step) + 1;
        end = FloorDiv(f, -step) + 1;
    }
    lo = std::max(lo, first);
    hi = std::min(hi, end);
}

// Fixed-point walk over one row of the destination.
struct RowWalk {
    int64_t fx, fy; // source position of the row's first pixel
    int64_t ux, uy; // step per pixel
};

void CopyNearest(const CImage32& source, const RowWalk& walk, uint32_t* out, int64_t lo, int64_t hi)
{
    const uint32_t* src = source.Data();
    const size_t stride = static_cast<size_t>(source.width);
    int64_t fx = walk.fx + lo * walk.ux;
    int64_t fy = walk.fy + lo * walk.uy;
    for (int64_t k = lo; k < hi; ++k) {
        out[k] = src[static_cast<size_t>(fy >> 16) * stride + static_cast<size_t>(fx >> 16)];
        fx += walk.ux;
        fy += walk.uy;
    }
}

void CopyBilinear(const CImage32& source, const RowWalk& walk, uint32_t* out, int64_t lo, int64_t hi)
{
    const uint32_t* src = source.Data();
    const size_t stride = static_cast<size_t>(source.width);
    int64_t fx = walk.fx + lo * walk.ux;
    int64_t fy = walk.fy + lo * walk.uy;
    for (int64_t k = lo; k < hi; ++k, fx += walk.ux, fy += walk.uy) {
        const uint32_t* p = src + static_cast<size_t>(fy >> 16) * stride + static_cast<size_t>(fx >> 16);
        const uint32_t p00 = p[0], p10 = p[1], p01 = p[stride], p11 = p[stride + 1];
        const uint32_t a = static_cast<uint32_t>(fx >> 8) & 255;
        const uint32_t b = static_cast<uint32_t>(fy >> 8) & 255;
        const uint32_t w00 = ((256 - a) * (255 - b)) >> 8;
        const uint32_t w10 = ((a + 1) * (255 - b)) >> 8;
        const uint32_t w01 = ((256 - a) * b) >> 8;
        const uint32_t w11 = 255 - w00 - w10 - w01;
        // Blue and red share one word in separate 16-bit lanes: every weighted
        // sum stays below 65536, so no lane carries into the next.
        const uint32_t rb = w00 * (p00 & 0x00ff00ffu) + w10 * (p10 & 0x00ff00ffu) + w11 * (p11 & 0x00ff00ffu)
            + w01 * (p01 & 0x00ff00ffu) + 0x01fe01feu;
        const uint32_t g = w00 * (p00 & 0x0000ff00u) + w10 * (p10 & 0x0000ff00u) + w11 * (p11 & 0x0000ff00u)
            + w01 * (p01 & 0x0000ff00u) + 0x0001fe00u;
        const uint32_t blend = (out[k] & 0xff000000u) | ((rb >> 8) & 0x00ff00ffu) | ((g >> 8) & 0x0000ff00u);
        // Four equal pixels are copied whole, alpha included. Picking after
        // blending keeps the loop free of a branch that flat areas and edges
        // would make unpredictable.
        const bool flat = ((p00 ^ p10) | (p00 ^ p01) | (p00 ^ p11)) == 0;
        out[k] = flat ? p00 : blend;
    }
}

} // namespace

void CImage32::DrawRotatedRect(const CImage32& source, double angle, double zoom, bool smooth,
    const CVector2<double>* mirror, int32_t x, int32_t y, int32_t w, int32_t h, double originX, double originY)
{
    if (!m_pixels || !source.m_pixels)
        return;
    if (zoom == 0 || !std::isfinite(zoom) || !std::isfinite(angle))
        return;
    if (!ClipBlitRect(width, height, x, y, w, h))
        return;
    const double mx = mirror ? mirror->x : 1.0;
    const double my = mirror ? mirror->y : 1.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double colX = mx / zoom * c * kOne, colY = mx / zoom * s * kOne;
    const double inverse = 1.0 / zoom;
    const double rowX = inverse * std::cos(angle + kHalfPi) * kOne, rowY = inverse * std::sin(angle + kHalfPi) * kOne;
    // Without smoothing the sample sits at the pixel's centre.
    const double offset = smooth ? 0.0 : 0.5;
    const double px = -0.5 * width * mx / zoom, py = -0.5 * height * my / zoom;
    const double startX = (originX + offset + (px * c - py * s)) * kOne;
    const double startY = (originY + offset + (px * s + py * c)) * kOne;
    for (double v : { colX, colY, rowX, rowY })
        if (!(std::fabs(v) < kMaxStep))
            return;
    if (!(std::fabs(startX) < kMaxStart && std::fabs(startY) < kMaxStart))
        return;
    const int64_t ux = static_cast<int64_t>(colX), uy = static_cast<int64_t>(colY);
    const int64_t vx = static_cast<int64_t>(rowX), vy = static_cast<int64_t>(rowY);
    const int64_t fx0 = static_cast<int64_t>(startX), fy0 = static_cast<int64_t>(startY);
    // Bilinear sampling reads one pixel right and below, so its samples
    // must stay one pixel inside.
    const int64_t limitX = static_cast<int64_t>(smooth ? source.width - 1 : source.width) << 16;
    const int64_t limitY = static_cast<int64_t>(smooth ? source.height - 1 : source.height) << 16;
    // Turned rows cut across the source's rows, so walking whole destination
    // rows touches a new source row (and memory page) at almost every pixel.
    // Blocks of the destination keep the source area they read small enough
    // to stay in the caches; each pixel's value does not depend on the order.
    struct RowRun {
        RowWalk walk;
        int64_t lo, hi;
        uint32_t* out;
    };
    RowRun runs[kBlockSide];
    for (int32_t top = y; top < y + h; top += kBlockSide) {
        const int32_t rows = std::min(kBlockSide, y + h - top);
        for (int32_t i = 0; i < rows; ++i) {
            const int32_t r = top + i;
            RowRun& run = runs[i];
            run.walk = { fx0 + ux * x + vx * r, fy0 + uy * x + vy * r, ux, uy };
            run.lo = 0;
            run.hi = w;
            NarrowToAxis(run.walk.fx, ux, limitX, run.lo, run.hi);
            NarrowToAxis(run.walk.fy, uy, limitY, run.lo, run.hi);
            run.out = At(x, r);
        }
        for (int64_t left = 0; left < w; left += kBlockSide) {
            for (int32_t i = 0; i < rows; ++i) {
                const RowRun& run = runs[i];
                const int64_t lo = std::max(run.lo, left);
                const int64_t hi = std::min(run.hi, left + kBlockSide);
                if (lo >= hi)
                    continue;
                if (smooth)
                    CopyBilinear(source, run.walk, run.out, lo, hi);
                else
                    CopyNearest(source, run.walk, run.out, lo, hi);
            }
        }
    }
}

void CImage32::DrawRotated(const CImage32& source, double angle, double zoom, bool smooth,
    const CVector2<double>* mirror, double originX, double originY)
{
    DrawRotatedRect(source, angle, zoom, smooth, mirror, 0, 0, width, height, originX, originY);
}

} // namespace kiln
