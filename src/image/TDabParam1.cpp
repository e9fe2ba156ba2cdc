/*
 * Stamps a hard-edged disc into a 1-bit image, testing each pixel of the clipped bounding box.
 * Large dabs first try cheap corner tests in 1/32 pixel units; pixels these leave open, and those
 * of small dabs, are decided by counting sample points inside the disc. Once centre and radius are
 * scaled and truncated, the distance tests use integers only.
 */
#include "image/TDabParam1.h"

#include <algorithm>
#include <cmath>

#include "image/CImage1.h"
#include "image/ImageClip.h"
#include "util/NRECT.h"

namespace kiln {

int64_t RootBelow(int64_t k)
{
    // The double root is only a first guess, which the loops correct to the largest m with m * m <
    // k: 3 for k = 10, 2 for k = 9. k must be at least 1.
    int64_t m = static_cast<int64_t>(std::sqrt(static_cast<double>(k - 1)));
    while (m > 0 && m * m >= k)
        --m;
    while ((m + 1) * (m + 1) < k)
        ++m;
    return m;
}

namespace {

bool SampledCoverage(int64_t x, int64_t y, int64_t xl, int64_t yl, int64_t rl, int64_t l)
{
    // With l = 4, 8 of 16 samples give 127 and fail, while 9 give 143 and pass.
    return CountDiscSamples(x, y, xl, yl, rl, l) * 255 / (l * l) >= 128;
}

} // namespace

int64_t CountDiscSamples(int64_t x, int64_t y, int64_t xl, int64_t yl, int64_t rl, int64_t l)
{
    const int64_t rl2 = rl * rl;
    const int64_t first = l * x - xl;
    const int64_t last = first + l - 1;
    int64_t inside = 0;
    for (int64_t j = 0; j < l; ++j) {
        const int64_t sy = l * y + j - yl;
        // Samples on this row lie inside from -m to m, cut to the pixel's own first to last; a
        // sample exactly on the rim is outside.
        const int64_t room = rl2 - sy * sy;
        if (room <= 0)
            continue;
        const int64_t m = RootBelow(room);
        const int64_t from = std::max(first, -m);
        const int64_t to = std::min(last, m);
        if (to >= from)
            inside += to - from + 1;
    }
    return inside;
}

bool StampRoundDab(CImage1& image, double cx, double cy, double r, const TDabParam1& param)
{
    // Written as a negated range so that a NaN radius is refused too.
    if (!(r > 0.0 && r <= 500.0) || !std::isfinite(cx) || !std::isfinite(cy))
        return false;
    // A centre far outside any image misses it; deciding that in doubles
    // keeps the integer conversions below in range.
    const double limit = 2.0 * kMaxImageSide;
    if (std::fabs(cx) > limit || std::fabs(cy) > limit)
        return false;
    NRECT box(static_cast<int32_t>(cx - r), static_cast<int32_t>(cy - r), static_cast<int32_t>(2.0 * r + 2.0),
        static_cast<int32_t>(2.0 * r + 2.0));
    if (!ClipRectToImage(image.width, image.height, box))
        return false;

    const int64_t bigR = static_cast<int64_t>(32.0 * r);
    const int64_t bigR2 = bigR * bigR;
    const int64_t bigX = static_cast<int64_t>(32.0 * cx);
    const int64_t bigY = static_cast<int64_t>(32.0 * cy);
    const int64_t inner = r > 2.0 ? static_cast<int64_t>(32.0 * (r - 2.0)) : 0;
    const int64_t inner2 = inner * inner;
    // At least 1, since SampledCoverage divides by l * l.
    const int64_t l = std::clamp<int32_t>(param.supersample, 1, kMaxDabSupersample);
    const int64_t rl = static_cast<int64_t>(l * r);
    const int64_t xl = static_cast<int64_t>(l * cx);
    const int64_t yl = static_cast<int64_t>(l * cy);
    const int bit = param.value & 1;
    const bool large = r > 3.0;

    for (int32_t y = box.y; y < box.y + box.height; ++y) {
        const int64_t dy = 32 * static_cast<int64_t>(y) - bigY;
        for (int32_t x = box.x; x < box.x + box.width; ++x) {
            const int64_t dx = 32 * static_cast<int64_t>(x) - bigX;
            if (large) {
                // The pixel's far corner is under 1.5 pixels away, less than the 2 taken off the
                // radius, so the whole pixel is inside.
                if (dx * dx + dy * dy < inner2) {
                    image.SetPixel(x, y, bit);
                    continue;
                }
                const int64_t dx1 = dx + 32;
                const int64_t dy1 = dy + 32;
                const int corners = (dx * dx + dy * dy < bigR2) + (dx1 * dx1 + dy * dy < bigR2)
                    + (dx * dx + dy1 * dy1 < bigR2) + (dx1 * dx1 + dy1 * dy1 < bigR2);
                if (corners == 0)
                    continue;
                // A disc is convex, so four corners inside mean the whole pixel is.
                if (corners == 4) {
                    image.SetPixel(x, y, bit);
                    continue;
                }
            }
            if (SampledCoverage(x, y, xl, yl, rl, l))
                image.SetPixel(x, y, bit);
        }
    }
    return true;
}

} // namespace kiln
