#pragma once
#include <cstdint>

#include "util/CVector2.h"

namespace kiln {

class CImage32;

// The turned and scaled 32-bit blit that text balloons and vector objects
// use: each destination pixel of the rectangle (x, y, w, h) is mapped back
// into the source. The destination centre (the whole destination's size
// halved, truncated) shows the source point (cx + 0.5, cy + 0.5); the source
// appears turned by -angle and scaled by scale, and factors (null for none)
// stretch each axis. Nearest sampling leaves pixels that map outside the
// source as they were; bilinear sampling writes SampleBilinear32 everywhere.
// A zero or non-finite scale or angle, or a mapping too far out to step in
// 16.16 fixed point, draws nothing.
void BlitRotatedRect32(CImage32& dest, const CImage32& source, double angle, double scale, bool bilinear,
    const CVector2<double>* factors, int32_t x, int32_t y, int32_t w, int32_t h, int32_t cx, int32_t cy);
void BlitRotated32(CImage32& dest, const CImage32& source, double angle, double scale, bool bilinear,
    const CVector2<double>* factors, int32_t cx, int32_t cy);

// The alpha-weighted bilinear mix of the four pixels around (x, y), given in
// 16.16 fixed point; pixels outside the source count as transparent black,
// so an edge fades out without darkening.
uint32_t SampleBilinear32(const CImage32& source, int64_t x, int64_t y);

} // namespace kiln
