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
//
// Paint mode writes no sample that is 0 (nothing there, or outside the
// source) and paints every other one over the destination pixel
// (CImage32::PaintPixel at full opacity), so what lies below shows around
// and through the picture.
enum class TRotatedWrite : uint8_t { Replace, Paint };
void BlitRotatedRect32(CImage32& dest, const CImage32& source, double angle, double scale, bool bilinear,
    const CVector2<double>* factors, int32_t x, int32_t y, int32_t w, int32_t h, int32_t cx, int32_t cy,
    TRotatedWrite write = TRotatedWrite::Replace);
void BlitRotated32(CImage32& dest, const CImage32& source, double angle, double scale, bool bilinear,
    const CVector2<double>* factors, int32_t cx, int32_t cy);

// The source painted over the whole of dest turned by angle (radians;
// negative turns clockwise on the screen), zoomed and stretched by
// (scaleX, scaleY), so that dest's centre shows the source's point
// (centreX, centreY): the rotation preview's drawing. Samples as
// BlitRotatedRect32 in paint mode, so what lies below shows around and
// through the picture.
void DrawRotatedAbout(CImage32& dest, const CImage32& source, double angle, double zoom, bool smooth, double scaleX,
    double scaleY, int32_t centreX, int32_t centreY);

// The alpha-weighted bilinear mix of the four pixels around (x, y), given in
// 16.16 fixed point; pixels outside the source count as transparent black,
// so an edge fades out without darkening.
uint32_t SampleBilinear32(const CImage32& source, int64_t x, int64_t y);

} // namespace kiln
