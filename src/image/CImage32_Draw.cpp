#include "image/CImage32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "image/BitwiseRow.h"
#include "image/ImageClip.h"
#include "image/LineGeometry.h"
#include "image/PixelKernels.h"
#include "image/RowOps.h"
#include "util/NRECT.h"
#include "util/PixelTypes.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

// Fills, runs, lines, checkerboards and the bitwise operations of the
// 32-bit image.

namespace kiln {

namespace {

// Truncation toward zero that stays defined far outside the int range: such
// coordinates are outside every image, and the saturated value is too.
int32_t TruncToInt(double v)
{
    return ClampedTrunc<int32_t>(v, INT32_MIN, INT32_MAX);
}

} // namespace

namespace {

// One pixel of a horizontal or vertical run: opaque pixels get the cheaper
// constant mix (colour alpha ignored), the rest full source-over.
inline void PaintRunPixel(uint32_t* d, const uint32_t& colour, uint8_t opacity)
{
    if ((*d >> 24) == 255)
        BlendRgbConst(d, &colour, opacity);
    else
        BlendOver(d, &colour, opacity);
}

} // namespace

bool CImage32::PaintHLine(int32_t x0, int32_t x1, int32_t y, uint32_t colour, uint8_t opacity)
{
    if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(height) || !ClipRunToImage(x0, x1, width))
        return false;
    PaintRun32(At(x0, y), x1 - x0 + 1, colour, opacity);
    return true;
}

bool CImage32::PaintVLine(int32_t x, int32_t y0, int32_t y1, uint32_t colour, uint8_t opacity)
{
    if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(width) || !ClipRunToImage(y0, y1, height))
        return false;
    for (int32_t y = y0; y <= y1; ++y)
        PaintRunPixel(At(x, y), colour, opacity);
    return true;
}

bool CImage32::FillChecker(uint32_t colourA, uint32_t colourB, int32_t period)
{
    return FillCheckerRect(0, 0, width, height, colourA, colourB, period, 0, 0);
}

bool CImage32::FillCheckerOffset(uint32_t colourA, uint32_t colourB, int32_t period, int32_t phaseX, int32_t phaseY)
{
    return FillCheckerRect(0, 0, width, height, colourA, colourB, period, phaseX, phaseY);
}

bool CImage32::FillCheckerRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colourA, uint32_t colourB,
    int32_t period, int32_t phaseX, int32_t phaseY)
{
    // The pattern is built from a bit mask: any other period would divide by
    // zero (0) or give a meaningless pattern.
    if (period < 1 || !IsPowerOfTwo(period))
        return false;
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(width, height, r))
        return false;
    const int32_t mask = period - 1;
    const int32_t half = period / 2;
    const int32_t px = PositiveModulo(phaseX, period);
    const int32_t py = PositiveModulo(phaseY, period);
    for (int32_t j = r.y; j < r.y + r.height; ++j) {
        const bool rowBit = ((j - py) & mask) < half;
        // The colour of a column whose own bit is set; the other one else.
        const uint32_t same = rowBit ? colourA : colourB;
        const uint32_t other = rowBit ? colourB : colourA;
        uint32_t* row = At(0, j);
        for (int32_t i = r.x; i < r.x + r.width; ++i)
            row[i] = ((i - px) & mask) < half ? same : other;
    }
    return true;
}

bool CImage32::DrawRectOutline(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, uint8_t opacity)
{
    // Doubles: the corner sums cannot overflow.
    const double wx = std::max(w - 1.0, 1.0);
    const double hy = std::max(h - 1.0, 1.0);
    const double l = x, t = y, r = x + wx, b = y + hy;
    DrawLine(l, t, r, t, colour, opacity);
    DrawLine(l, b, r, b, colour, opacity);
    DrawLine(l, t + 1, l, b - 1, colour, opacity);
    DrawLine(r, t + 1, r, b - 1, colour, opacity);
    return true;
}

bool CImage32::DrawLine(double x0, double y0, double x1, double y1, uint32_t colour, uint8_t opacity)
{
    // The major axis is the one the clip cuts, chosen from the ends as given:
    // after the clip the minor ends of a far, steep line may lie rounded
    // apart by more than the major ones, and choosing again would step the
    // far-off minor coordinate as if it were in the image.
    const bool xMajor = std::fabs(x0 - x1) > std::fabs(y0 - y1);
    bool swapped = false;
    if (!m_pixels || !ClipSegmentToRect(x0, y0, x1, y1, NRECT(0, 0, width, height), swapped))
        return false;
    // After the clip the major coordinate lies within 0..side, so the step
    // count is small; the minor one may be anywhere and is tested per pixel.
    if (xMajor) {
        const double slope = x1 == x0 ? 0.0 : (y1 - y0) / (x1 - x0);
        const int32_t n = std::abs(TruncToInt(x0 - x1)) + 1;
        int32_t x = TruncToInt(x0);
        double y = y0;
        for (int32_t k = 0; k < n; ++k, ++x, y += slope)
            PaintPixel(x, TruncToInt(y + 0.5), colour, opacity);
    } else {
        const double slope = y1 == y0 ? 0.0 : (x1 - x0) / (y1 - y0);
        const int32_t n = std::abs(TruncToInt(y0 - y1)) + 1;
        int32_t y = TruncToInt(y0);
        double x = x0;
        for (int32_t k = 0; k < n; ++k, ++y, x += slope)
            PaintPixel(TruncToInt(x + 0.5), y, colour, opacity);
    }
    return true;
}

bool CImage32::OperateRect(int32_t x, int32_t y, int32_t w, int32_t h, int kind, uint32_t value)
{
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(width, height, r))
        return false;
    if (kind < 0 || kind > 5)
        return true;
    const uint32_t valueColour = value & 0x00ffffffu;
    for (int32_t j = r.y; j < r.y + r.height; ++j) {
        uint32_t* p = At(r.x, j);
        const int32_t n = r.width;
        if (ApplyBitwiseRow(p, n, kind, value))
            continue;
        switch (kind) {
        case 4:
            // Flatten onto value: the pixel weighted by its own alpha over
            // value's colour; the kernel keeps value's alpha byte.
            for (int32_t i = 0; i < n; ++i) {
                uint32_t out = value;
                BlendRgbAlphaExact(&out, &p[i], 255);
                p[i] = out;
            }
            break;
        case 5:
            // Dark pixels become opaque in value's colour, light ones fade.
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t lum = static_cast<uint32_t>(PixelLuminance(&p[i]));
                const uint32_t alpha = ((255 - lum) * ((p[i] >> 24) + 1)) >> 8;
                p[i] = valueColour | (alpha << 24);
            }
            break;
        }
    }
    return true;
}

bool CImage32::Operate(int kind, uint32_t value)
{
    return OperateRect(0, 0, width, height, kind, value);
}

} // namespace kiln
