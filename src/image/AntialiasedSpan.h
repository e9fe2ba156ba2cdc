#pragma once
#include <cmath>
#include <cstdint>

#include "image/PixelKernels.h"

namespace kiln {

// An anti-aliased span x0..x1 cut to a row `width` wide: its first and last
// column and the fractions of them where it starts and ends. The span is
// cut to 0..width first, so an end outside the row neither overflows the
// conversion to int nor reaches the weight formulas with a negative
// fraction. False when the span misses the row or an end is NaN.
struct TSpanCut {
    int32_t i0;
    int32_t i1;
    double f0;
    double f1;
};

inline bool CutSpan(int32_t width, double x0, double x1, TSpanCut& cut)
{
    if (width < 1 || std::isnan(x0) || std::isnan(x1))
        return false;
    if (x1 < x0) {
        const double t = x0;
        x0 = x1;
        x1 = t;
    }
    if (x1 < 0 || x0 >= width)
        return false;
    x0 = x0 < 0 ? 0 : x0;
    x1 = x1 > width ? width : x1;
    cut.i0 = static_cast<int32_t>(x0);
    cut.i1 = static_cast<int32_t>(x1);
    cut.f0 = x0 - cut.i0;
    cut.f1 = x1 - cut.i1;
    return true;
}

// The columns from..to - 1 that the span covers fully: the run of
// ForEachSpanPart. False when there are none.
inline bool SpanInterior(int32_t width, double x0, double x1, int32_t& from, int32_t& to)
{
    TSpanCut cut;
    if (!CutSpan(width, x0, x1, cut) || cut.i0 == cut.i1)
        return false;
    from = cut.i0 + 1;
    to = cut.i1 < width ? cut.i1 : width;
    return to > from;
}

// The pixels an anti-aliased span x0..x1 touches in a row `width` wide:
// pixel(x, weight, single) for the end pixels, whose weight (0..255, before
// opacity) is their share of the span, and run(x, count) for the pixels
// between, which the span covers fully (weight 255). False, calling
// nothing, when the span misses the row or an end is NaN.
template <typename Pixel, typename Run> bool ForEachSpanPart(int32_t width, double x0, double x1, Pixel pixel, Run run)
{
    TSpanCut cut;
    if (!CutSpan(width, x0, x1, cut))
        return false;
    const int32_t i0 = cut.i0, i1 = cut.i1;
    if (i0 == i1) {
        pixel(i0, static_cast<int>((cut.f1 - cut.f0) * 255), true);
        return true;
    }
    pixel(i0, 255 - static_cast<int>(cut.f0 * 255), false);
    // i1 lies past the row only when x1 was cut to its end; the pixels up
    // to the row's last are then all covered.
    const int32_t end = i1 < width ? i1 : width;
    if (end > i0 + 1)
        run(i0 + 1, end - i0 - 1);
    if (i1 < width)
        pixel(i1, static_cast<int>(cut.f1 * 255), false);
    return true;
}

// One pixel of an anti-aliased 32-bit span at weight k: the colour mix
// keeping the alpha of an opaque pixel, the full composite elsewhere (and
// for a span inside one pixel).
inline void PaintSpanPixel(uint32_t& d, uint32_t c, int k, bool single)
{
    if (!single && (d & 0xff000000u) == 0xff000000u)
        BlendRgbConst(&d, &c, k);
    else
        BlendOver(&d, &c, k);
}

// One end pixel of an 8-bit anti-aliased span of value v at weight k: a
// span inside one pixel blends, an end of a longer span mixes exactly.
inline void MixSpanEnd8(uint8_t& d, uint8_t v, int k, bool single)
{
    if (single)
        Blend8(&d, &v, k);
    else
        d = k == 255 ? v : static_cast<uint8_t>((k * v + (255 - k) * d) / 255);
}

} // namespace kiln
