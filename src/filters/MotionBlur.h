#pragma once
#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// The motion blur: each pixel becomes the average of 2n + 1 samples taken
// every half pixel along the direction `angle` (radians from +x toward +y),
// n = trunc(2 x strength) steps on each side; a step is
// (trunc(cos a x 32768), trunc(sin a x 32768)) in 16.16 fixed point and a
// sample lies at (x + (dx k >> 16), y + (dy k >> 16)), arithmetic shifts, so
// the samples lean toward smaller x and y. Only samples inside the image
// and in allocated source tiles count; a 32-bit result weights colour by
// alpha and takes alpha over the counted samples (transparent ones dilute
// it), and is 0 when none counts or all counted are transparent.
//
// Every 128 x 128 tile that meets the area is rewritten whole, unless no
// source tile lies within 1 tile of it (2 from n 128, 3 from n 256, more
// for strengths no dialog gives). With a mask each result is blended over
// the source pixel: (m x new + (255 - m) x old) / 255 per channel. Progress
// before each tile done. Always 1.
//
// The From forms read source and write destination, two images of one
// size; the others blur the image in place through a copy.
int MotionBlur32(TFilterScope& scope, CImageTile32& image, double strength, double angle);
int MotionBlur8(TFilterScope& scope, CImageTile8& image, double strength, double angle);
int MotionBlurFrom32(
    TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, double strength, double angle);
int MotionBlurFrom8(
    TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, double strength, double angle);

} // namespace kiln
