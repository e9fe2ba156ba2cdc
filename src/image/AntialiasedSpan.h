#pragma once
#include <cmath>
#include <cstdint>

namespace kiln {

// The pixels an anti-aliased span x0..x1 touches in a row `width` wide:
// pixel(x, weight, single) for the end pixels, whose weight (0..255, before
// opacity) is their share of the span, and run(x, count) for the pixels
// between, which the span covers fully (weight 255). The span is cut to
// 0..width first, so an end outside the row neither overflows the
// conversion to int nor reaches the weight formulas with a negative
// fraction. False, calling nothing, when the span misses the row or an end
// is NaN.
template <typename Pixel, typename Run> bool ForEachSpanPart(int32_t width, double x0, double x1, Pixel pixel, Run run)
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
    const int32_t i0 = static_cast<int32_t>(x0);
    const int32_t i1 = static_cast<int32_t>(x1);
    const double f0 = x0 - i0, f1 = x1 - i1;
    if (i0 == i1) {
        pixel(i0, static_cast<int>((f1 - f0) * 255), true);
        return true;
    }
    pixel(i0, 255 - static_cast<int>(f0 * 255), false);
    // i1 lies past the row only when x1 was cut to its end; the pixels up
    // to the row's last are then all covered.
    const int32_t end = i1 < width ? i1 : width;
    if (end > i0 + 1)
        run(i0 + 1, end - i0 - 1);
    if (i1 < width)
        pixel(i1, static_cast<int>(f1 * 255), false);
    return true;
}

} // namespace kiln
