#include "image/RowOps.h"

#include <cmath>

#include "image/BitRows.h"
#include "image/PixelKernels.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"

namespace kiln {

namespace {

constexpr uint32_t kAlpha = 0xff000000u;

// Paints colour c over d honouring both alphas (fill code 3).
void PaintOver(uint32_t& d, uint32_t c, int a)
{
    const uint32_t cA = c >> 24, dA = d >> 24;
    if (cA == 255 && a == 255)
        d = c;
    else if (dA == 0)
        d = (c & 0x00ffffffu) | static_cast<uint32_t>(a * static_cast<int>(cA) / 255) << 24;
    else if (dA == 255)
        BlendPixel(&d, &c, a);
    else
        BlendOver(&d, &c, a);
}

// The pixels an anti-aliased span x0..x1 touches in a row `width` wide, with
// the weight (0..255, before opacity) of each. The span is cut to 0..width
// first, so an end outside the row neither overflows the conversion to int
// nor reaches the weight formulas with a negative fraction.
template <typename Apply> void ForEachSpanPixel(int32_t width, double x0, double x1, Apply apply)
{
    if (width < 1 || std::isnan(x0) || std::isnan(x1))
        return;
    if (x1 < x0) {
        const double t = x0;
        x0 = x1;
        x1 = t;
    }
    if (x1 < 0 || x0 >= width)
        return;
    x0 = x0 < 0 ? 0 : x0;
    x1 = x1 > width ? width : x1;
    const int32_t i0 = static_cast<int32_t>(x0);
    const int32_t i1 = static_cast<int32_t>(x1);
    const double f0 = x0 - i0, f1 = x1 - i1;
    if (i0 == i1) {
        apply(i0, static_cast<int>((f1 - f0) * 255), true);
        return;
    }
    const int32_t last = i1 < width - 1 ? i1 : width - 1;
    for (int32_t x = i0; x <= last; ++x) {
        int w = 255;
        if (x == i0)
            w = 255 - static_cast<int>(f0 * 255);
        if (x == i1)
            w = static_cast<int>(f1 * 255);
        apply(x, w, false);
    }
}

} // namespace

void FillSpan32(const TFillInfo32* info, uint32_t* row, int32_t x, int32_t count)
{
    if (!info || !row || count < 1)
        return;
    row += x;
    const uint32_t c = info->color;
    const int a = info->opacity;
    switch (info->op) {
    case 0:
        for (int32_t i = 0; i < count; ++i)
            row[i] = c;
        return;
    case 1:
        // No opacity-0 test: weight 0 still moves each channel to (c + 255 d) >> 8.
        for (int32_t i = 0; i < count; ++i)
            BlendRgbConst(&row[i], &c, a);
        return;
    case 3:
        if (a == 0)
            return;
        for (int32_t i = 0; i < count; ++i)
            PaintOver(row[i], c, a);
        return;
    default:
        return;
    }
}

void FillSpan8(const TFillInfo8* info, uint8_t* row, int32_t x, int32_t count)
{
    if (!info || !row || count < 1)
        return;
    row += x;
    const uint8_t v = info->value;
    const int a = info->opacity;
    switch (info->op) {
    case 0:
        for (int32_t i = 0; i < count; ++i)
            row[i] = v;
        return;
    case 1:
    case 2:
    case 3:
        for (int32_t i = 0; i < count; ++i)
            Blend8(&row[i], &v, a);
        return;
    case 7:
        for (int32_t i = 0; i < count; ++i) {
            if (row[i] < v)
                row[i] = static_cast<uint8_t>((a * v + (255 - a) * row[i]) / 255);
        }
        return;
    default:
        return;
    }
}

void FillSpan1(const TFillInfo1* info, uint8_t* row, int32_t x, int32_t count)
{
    if (!info || !row || count < 1)
        return;
    int kind;
    switch (info->op) {
    case 0:
    case 3:
        kind = kBitReplace;
        break;
    case 4:
        kind = kBitAnd;
        break;
    case 5:
        kind = kBitOr;
        break;
    case 6:
        kind = kBitXor;
        break;
    default:
        return;
    }
    FillBitRun(row, x, count, info->value & 1, kind);
}

void FillSpan1Range(const TFillInfo1* info, uint8_t* row, int32_t width, double x0, double x1)
{
    if (!info || !row || width < 1 || std::isnan(x0) || std::isnan(x1))
        return;
    if (x1 < x0) {
        const double t = x0;
        x0 = x1;
        x1 = t;
    }
    // Bits trunc(x0) .. trunc(x0) + trunc(x1 - x0 + 1) - 1, worked out in
    // doubles and cut to the row before anything is converted.
    const double first = std::trunc(x0);
    const double end = first + std::trunc(x1 - x0 + 1.0);
    const double from = first < 0 ? 0 : first;
    const double to = end > width ? width : end;
    if (to <= from)
        return;
    FillBitRun(row, static_cast<int32_t>(from), static_cast<int32_t>(to - from), info->value & 1, kBitReplace);
}

void FillSpanAA32(const TFillInfo32* info, uint32_t* row, int32_t width, double x0, double x1)
{
    if (!info || !row)
        return;
    const uint32_t c = info->color;
    const int a = info->opacity;
    ForEachSpanPixel(width, x0, x1, [&](int32_t x, int w, bool single) {
        const int k = w * a / 255;
        if (!single && (row[x] & kAlpha) == kAlpha)
            BlendRgbConst(&row[x], &c, k);
        else
            BlendOver(&row[x], &c, k);
    });
}

void FillSpanAA8(const TFillInfo8* info, uint8_t* row, int32_t width, double x0, double x1)
{
    if (!info || !row)
        return;
    const uint8_t v = info->value;
    const int a = info->opacity;
    ForEachSpanPixel(width, x0, x1, [&](int32_t x, int w, bool single) {
        const int k = w * a / 255;
        if (single)
            Blend8(&row[x], &v, k);
        else
            row[x] = k == 255 ? v : static_cast<uint8_t>((k * v + (255 - k) * row[x]) / 255);
    });
}

} // namespace kiln
