// The small pictures the panels draw: discs, gradient swatches and the
// navigator's thumbnail.
#include "image/CImage32.h"

#include "image/CBltTable.h"
#include "image/CFiller.h"
#include "image/CImage1.h"
#include "image/CImage8.h"
#include "image/ImageClip.h"
#include "image/NoiseImage.h"
#include "image/PixelKernels.h"
#include "image/SoftDabProfile.h"
#include "image/TDabParam1.h"
#include "image/TDabParam32.h"
#include "image/TFillerGradient.h"
#include "util/NRECT.h"
#include "util/SafeTrunc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kiln {

namespace {

// Supersampling finer than this buys nothing visible and would only cost
// time on a record set from outside.
constexpr int32_t kMaxSupersample = 16;

// Drops the fraction toward zero, so -1.5 gives -1. The value must be finite and fit 64 bits, or
// the conversion is undefined.
int64_t Trunc64(double v)
{
    return static_cast<int64_t>(std::trunc(v));
}

int64_t Square(int64_t v)
{
    return v * v;
}

// Walks every destination pixel with the source column and row it repeats:
// paint(destination pixel, source x, source y). The source column runs
// alongside rather than by a division per pixel.
template <class Paint> void ForEachTiledPixel(CImage32& image, int32_t sourceW, int32_t sourceH, Paint paint)
{
    // A zero height would divide by zero in the row modulo, and a zero width would let sx run on
    // without wrapping.
    if (sourceW < 1 || sourceH < 1)
        return;
    for (int32_t y = 0; y < image.height; ++y) {
        // Widening y first keeps the offset from overflowing int on large images.
        uint32_t* row = image.Data() + static_cast<size_t>(y) * image.width;
        const int32_t sy = y % sourceH;
        int32_t sx = 0;
        for (int32_t x = 0; x < image.width; ++x) {
            paint(row[x], sx, sy);
            // With a source 3 wide, columns 0 to 6 read 0, 1, 2, 0, 1, 2, 0.
            if (++sx == sourceW)
                sx = 0;
        }
    }
}

} // namespace

// Each pixel of the clipped bounding box starts from the dab's alpha, or the soft profile's, may
// be turned on or off by noise, and is then scaled by how much of it the disc covers. True means
// the box met the image, even if no pixel was painted.
bool CImage32::FillCircleAA(double cx, double cy, double r, const TDabParam32& dab)
{
    // Written as a negated range so that a NaN radius fails too.
    if (!(r > 0.0 && r <= 500.0) || !std::isfinite(cx) || !std::isfinite(cy))
        return false;
    // Far centres miss every image; keeping them out keeps the fixed-point
    // products below in range.
    if (std::fabs(cx) > kMaxPixelCoord || std::fabs(cy) > kMaxPixelCoord)
        return false;
    const int32_t side = static_cast<int32_t>(std::trunc(2.0 * r + 2.0));
    NRECT box(static_cast<int32_t>(std::trunc(cx - r)), static_cast<int32_t>(std::trunc(cy - r)), side, side);
    if (!ClipRectToImage(width, height, box))
        return false;

    // Corners are tested in 1/32 pixel, edge pixels sampled on an n x n grid.
    const int64_t R = Trunc64(32.0 * r);
    const int64_t X = Trunc64(32.0 * cx);
    const int64_t Y = Trunc64(32.0 * cy);
    // The lower bound also keeps n * n from being zero in the coverage division.
    const int32_t n = std::clamp(dab.supersample, 1, kMaxSupersample);
    const int64_t Rn = Trunc64(n * r);
    const int64_t Xn = Trunc64(n * cx);
    const int64_t Yn = Trunc64(n * cy);
    // A small disc can lie inside a pixel without reaching a corner: radius 0.4 centred at 10.5,
    // 10.5 is 0.7 from each one. Up to radius 3 the corner test is therefore skipped and every
    // pixel is sampled.
    const bool edgesOnly = r <= 3.0;

    std::vector<int32_t> profile;
    if (dab.softProfile)
        profile = MakeSoftDabProfile(r, dab.alpha, dab.softness);
    const int32_t* distance = GetBltTable().distance.get();
    const int32_t tcx = static_cast<int32_t>(std::trunc(cx));
    const int32_t tcy = static_cast<int32_t>(std::trunc(cy));
    constexpr int32_t kLast = CBltTable::kDistanceSide - 1;

    for (int32_t y = box.y; y < box.y + box.height; ++y) {
        for (int32_t x = box.x; x < box.x + box.width; ++x) {
            int inside = 0;
            if (!edgesOnly) {
                const int64_t dx = 32 * int64_t { x } - X;
                const int64_t dy = 32 * int64_t { y } - Y;
                // Bit 0 of k picks the right corners, bit 1 the lower ones. For centre 10, 10 and
                // radius 5, pixel 14, 10 has its left corners inside (128 squared is below 160
                // squared) and its right ones not, so inside is 2 and the pixel gets sampled.
                for (int k = 0; k < 4; ++k)
                    inside += Square(dx + (k & 1) * 32) + Square(dy + (k >> 1) * 32) < R * R ? 1 : 0;
                if (inside == 0)
                    continue;
            }
            int32_t a = dab.alpha;
            if (dab.softProfile) {
                // Offsets are whole pixels from the truncated centre, held to the last table entry
                // so the lookup stays in bounds.
                const int32_t ix = std::min(std::abs(x - tcx), kLast);
                const int32_t iy = std::min(std::abs(y - tcy), kLast);
                const size_t i = static_cast<size_t>(distance[iy * CBltTable::kDistanceSide + ix] >> 14);
                // Distances past the end of the profile count as fully transparent.
                a = i < profile.size() ? profile[i] : 0;
                if (a == 0)
                    continue;
            }
            // Alpha acts as a density here: a pixel passes whole or not at all. This comes before
            // coverage, so the rim can still be softened.
            if (dab.stipple) {
                if (a < SampleNoise512(x, y))
                    continue;
                a = 255;
            }
            // A disc is convex, so four corners inside mean the whole pixel is, and sampling can
            // be skipped.
            if (inside != 4) {
                const int64_t count = CountDiscSamples(x, y, Xn, Yn, Rn, n);
                // With n = 4, 10 of 16 samples give 2550 / 16 = 159. Without anti-aliasing, 8
                // samples give 127 and drop the pixel, while 9 give 143 and fill it.
                int32_t coverage = static_cast<int32_t>(count * 255 / (n * n));
                if (!dab.antiAlias) {
                    if (coverage < 128)
                        continue;
                    coverage = 255;
                }
                a = a * coverage / 255;
            }
            if (a == 0)
                continue;
            if (dab.writeAlpha)
                PaintPixel(x, y, dab.color, static_cast<uint8_t>(a));
            else
                MixPixelIfVisible(x, y, dab.color, static_cast<uint8_t>(a));
        }
    }
    return true;
}

void CImage32::DrawGradientIcon(const TFillerGradient& g)
{
    // Other fill values add no backdrop, so the gradient goes over whatever the image already
    // holds.
    if (g.fill == 0)
        BlendFillRect(0, 0, width, height, 0xffffffffu, 255);
    else if (g.fill == 1)
        FillCheckerOffset(0xffffffffu, 0xffc0c0c0u, 8, 0, 0); // 4-pixel cells
    // A wrapping gradient ends 10 pixels earlier, leaving more of the swatch beyond its end point:
    // at width 64 it ends at 49 instead of 59.
    const double margin = g.wrap != 0 ? 15.0 : 5.0;
    CFiller filler;
    filler.AddGradient(5.0, 5.0, g.c0, width - margin, height - margin, g.c1, g.grad, g.wrap, g.fill);
    // One row buffer serves all rows; the max keeps a negative width from turning into a huge
    // size.
    std::vector<uint32_t> row(static_cast<size_t>(std::max(width, 0)));
    for (int32_t y = 0; y < height; ++y) {
        filler.GetColorRun(0, y, width, row.data());
        for (int32_t x = 0; x < width; ++x)
            PaintPixel(x, y, row[static_cast<size_t>(x)], 255);
    }
}

bool CImage32::StretchThumbnail(const CImage32& source, bool smooth)
{
    // Area averaging costs a multiple of nearest sampling; up to this size
    // it stays cheap enough to run after every edit.
    constexpr int64_t kBoxFilterPixels = 102400;
    // The destination's size decides, not the source's: 320 x 320 is exactly the limit and still
    // averages. The product is taken in 64 bits.
    if (smooth || int64_t { width } * height <= kBoxFilterPixels)
        return StretchFrom(source, 1, nullptr);
    return StretchCopy(source);
}

void CImage32::FillPanelChecker()
{
    // Phase 0 puts a white cell in the top left corner.
    FillCheckerOffset(0xFFFFFFFFu, 0xFFE8E8E8u, 8, 0, 0);
}

void CImage32::DrawTiled32(const CImage32& source)
{
    ForEachTiledPixel(*this, source.width, source.height, [&](uint32_t& d, int32_t sx, int32_t sy) {
        const uint32_t s = source.Data()[static_cast<size_t>(sy) * source.width + sx];
        kiln::BlendPixel(&d, &s, 255);
    });
}

void CImage32::DrawTiled8(const CImage8& source)
{
    const uint32_t black = 0xFF000000u;
    ForEachTiledPixel(*this, source.width, source.height, [&](uint32_t& d, int32_t sx, int32_t sy) {
        // The source byte is the opacity with which black is mixed in.
        BlendRgbConst(&d, &black, source.Data()[static_cast<size_t>(sy) * source.width + sx]);
    });
}

void CImage32::DrawTiled1(const CImage1& source)
{
    ForEachTiledPixel(*this, source.width, source.height, [&](uint32_t& d, int32_t sx, int32_t sy) {
        // Set bits store opaque black without blending; clear bits leave the destination as it
        // was.
        if (source.GetPixel(sx, sy))
            d = 0xFF000000u;
    });
}

} // namespace kiln
