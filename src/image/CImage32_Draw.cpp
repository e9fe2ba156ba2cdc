#include "image/CImage32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "image/BitwiseRow.h"
#include "image/ImageClip.h"
#include "image/LineGeometry.h"
#include "image/LineWalk.h"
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
    if (!m_pixels)
        return false;
    // The pixel painted in place rather than through the out-of-line
    // PaintPixel: scene drawings are tens of thousands of short lines.
    return WalkPlainLine(x0, y0, x1, y1, width, height, [&](int32_t x, int32_t y) {
        if (Inside(x, y))
            PaintPixelOn(At(x, y), colour, opacity);
    });
}

bool CImage32::DrawWideLine(double x0, double y0, double x1, double y1, uint32_t colour, uint8_t opacity)
{
    const bool first = DrawLine(x0, y0, x1, y1, colour, opacity);
    const bool second = std::fabs(x0 - x1) > std::fabs(y0 - y1) ? DrawLine(x0, y0 + 1.0, x1, y1 + 1.0, colour, opacity)
                                                                : DrawLine(x0 + 1.0, y0, x1 + 1.0, y1, colour, opacity);
    return first || second;
}

bool DrawAntialiasedLineRamp(
    CImage32& image, double x0, double y0, uint8_t a0, double x1, double y1, uint8_t a1, uint32_t colour)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    return WalkAntialiasedLine(x0, y0, a0, x1, y1, a1, image.width, image.height,
        [&](int32_t x, int32_t y, uint8_t opacity) { image.PaintPixel(x, y, colour, opacity); });
}

bool DrawAntialiasedLine(
    CImage32& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, uint8_t opacity)
{
    return DrawAntialiasedLineRamp(image, x0, y0, opacity, x1, y1, opacity, colour);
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
