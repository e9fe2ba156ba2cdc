/*
 * Computes fitted and rotated rectangle sizes, converts between dots per inch and pixels per
 * metre, sizes bitmap rows and draws bell-shaped random numbers. The functions share no state
 * here; fitting and resolution conversion pass their double results through one saturating cast,
 * so extreme input pins to the int32 limits.
 */
#include "util/SmallMath.h"

#include <cstdint>
#include <limits>

#include "util/NRECT.h"

namespace kiln {

namespace {

// Saturating conversion of an already integral double.
int32_t SaturateToInt(double v)
{
    // NaN arrives when both widths are 0 in FitRectKeepAspect (0 / 0).
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

void FitRectKeepAspect(int32_t boxW, int32_t boxH, int32_t srcW, int32_t srcH, NRECT& out)
{
    const double srcAspect = srcH == 0 ? 1.0 : static_cast<double>(srcW) / srcH;
    const double boxAspect = boxH == 0 ? 1.0 : static_cast<double>(boxW) / boxH;
    out.x = 0;
    out.y = 0;
    // A box wider than the source is limited by its height: 200x100 around a square source gives
    // 100x100, at the origin rather than centred.
    if (boxAspect > srcAspect) {
        out.width = SaturateToInt(std::trunc(boxH * srcAspect));
        out.height = boxH;
    } else {
        out.width = boxW;
        // A zero source width gives an infinite quotient; saturate it.
        out.height = SaturateToInt(std::trunc(boxW / srcAspect));
    }
}

void RotatedBoundingSize(const NRECT& rect, double angle, double& outW, double& outH)
{
    const double hw = rect.width * 0.5;
    const double hh = rect.height * 0.5;
    const double corners[4][2] = { { hw, hh }, { hw, -hh }, { -hw, -hh }, { -hw, hh } };
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    outW = 0.0;
    outH = 0.0;
    for (const auto& p : corners) {
        // Corners are relative to the centre, so doubling the farthest reach gives the full
        // extent.
        const double rx = 2.0 * std::fabs(p[0] * c - p[1] * s);
        const double ry = 2.0 * std::fabs(p[0] * s + p[1] * c);
        if (rx > outW)
            outW = rx;
        if (ry > outH)
            outH = ry;
    }
}

int32_t PpmToDpi(int32_t ppm)
{
    return SaturateToInt(RoundHalfAway(ppm * 2.54 * 0.01));
}

int32_t DpiToPpm(int32_t dpi)
{
    return SaturateToInt(RoundHalfAway(dpi * 100.0 * 0.39370078740157477));
}

void DibRowStride(int32_t bits, int32_t& outBytes, int32_t& outPad)
{
    // Widened so rounding a count near the int limit up cannot overflow.
    int64_t b = bits < 0 ? 0 : bits;
    // Padding is in bits, taken before b is rounded: 72 bits give 24 here, and 9 bytes become 12
    // below.
    outPad = b % 32 == 0 ? 0 : static_cast<int32_t>(32 - b % 32);
    if (b % 8 != 0)
        b += 8 - b % 8;
    int64_t bytes = b / 8;
    if (bytes % 4 != 0)
        bytes += 4 - bytes % 4;
    outBytes = static_cast<int32_t>(bytes);
}

double RandomNormal(double mean, double spread)
{
    // For uniform unit-range draws, 48 variances of 1/12 sum to 4, a deviation of 2, which the
    // final 0.5 scales to 1.
    double sum = 0.0;
    for (int i = 0; i < 48; ++i)
        sum = sum + Random01() - 0.5;
    return mean + spread * sum * 0.5;
}

} // namespace kiln
