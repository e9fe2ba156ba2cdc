#pragma once
#include <cmath>
#include <cstdint>

#include "platform/Random.h"

namespace kiln {

struct NRECT;

// Small pure helpers used all over the pixel and geometry code. The tiny
// ones are inline because they sit in per-pixel and per-row loops.

// Largest multiple of step (> 0) that is <= v, also for negative v.
inline int32_t FloorToMultiple(int32_t v, int32_t step)
{
    const int32_t q = (v / step) * step;
    return (v > 0 || v % step == 0) ? q : q - step;
}

// Smallest multiple of step (> 0) that is >= v, for v >= 0.
inline int32_t CeilToMultiple(int32_t v, int32_t step)
{
    return v % step == 0 ? v : (v / step) * step + step;
}

// out = (0, 0, w, h): the source size scaled into the box, aspect kept, not
// centred. A zero height on either side counts as square.
void FitRectKeepAspect(int32_t boxW, int32_t boxH, int32_t srcW, int32_t srcH, NRECT& out);

// Size of the axis-aligned box around rect (only its size is read) turned by
// angle radians about its centre.
void RotatedBoundingSize(const NRECT& rect, double angle, double& outW, double& outH);

// Nearest integral value, halves away from zero (2.5 -> 3, -2.5 -> -3).
inline double RoundHalfAway(double v)
{
    // Truncating in floating point keeps values beyond the int range defined.
    const double t = std::trunc(v);
    if (v >= 0.0)
        return v - t >= 0.5 ? t + 1.0 : t;
    return t - v >= 0.5 ? t - 1.0 : t;
}

// Unit conversions between pixels and physical sizes.
inline double InchToPixel(double inches, int32_t dpi)
{
    return dpi * inches;
}
inline double CmToPixel(double cm, int32_t dpi)
{
    return dpi * cm * 0.39370078740157477;
}
inline double PixelToInch(double pixels, int32_t dpi)
{
    return dpi == 0 ? 0.0 : pixels / dpi;
}
inline double PixelToCm(double pixels, int32_t dpi)
{
    return dpi == 0 ? 0.0 : pixels * 2.54 / dpi;
}
// Resolution conversions for image file headers (dots per metre <-> inch).
// Results beyond the int range saturate instead of overflowing.
int32_t PpmToDpi(int32_t ppm);
int32_t DpiToPpm(int32_t dpi);

// Bytes of a 4-byte aligned bitmap row of `bits` bits and the padding bits
// that fill it up to a 32-bit boundary. A negative count is taken as 0.
void DibRowStride(int32_t bits, int32_t& outBytes, int32_t& outPad);

// a mod b in 0..b-1 (b > 0), also for negative a: -1 mod 8 = 7.
inline int32_t PositiveModulo(int32_t a, int32_t b)
{
    const uint32_t ub = static_cast<uint32_t>(b);
    if (a >= 0)
        return static_cast<int32_t>(static_cast<uint32_t>(a) % ub);
    // Negating in unsigned arithmetic keeps INT32_MIN defined.
    const uint32_t r = (0u - static_cast<uint32_t>(a)) % ub;
    return r == 0 ? 0 : static_cast<int32_t>(ub - r);
}

// The same for 64-bit values (b > 0), for texture phases built from
// coordinates and offsets that may exceed the 32-bit range.
inline int64_t PositiveModulo64(int64_t a, int64_t b)
{
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

// True when at most one of bits 0..30 is set; 0 counts, bit 31 is ignored.
inline bool IsPowerOfTwo(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v) & 0x7fffffffu;
    return (u & (u - 1)) == 0;
}

// Uniform 0.0..1.0 inclusive from the program's generator.
inline double Random01()
{
    return Random() * (1.0 / kRandomMax);
}

// Roughly normal noise: standard deviation about spread, bounded by
// mean +- 12 * spread.
double RandomNormal(double mean, double spread);

// atan2 with the directions of a zero x fixed: 0 for the origin, +-pi/2 on
// the y axis.
inline double SafeAtan2(double y, double x)
{
    if (x == 0.0) {
        if (y > 0.0)
            return 1.5707963267948966;
        if (y < 0.0)
            return -1.5707963267948966;
        if (y == 0.0)
            return 0.0;
    }
    return std::atan2(y, x);
}

inline double SafeSqrt(double x)
{
    return x > 0.0 ? std::sqrt(x) : 0.0;
}
inline double VectorLength(double x, double y)
{
    return SafeSqrt(x * x + y * y);
}
inline double DegToRad(double degrees)
{
    return degrees * (1.0 / 360.0) * 2.0 * 3.141592653589793;
}
inline double RadToDeg(double radians)
{
    return radians * 0.15915494309189535 * 360.0;
}

} // namespace kiln
