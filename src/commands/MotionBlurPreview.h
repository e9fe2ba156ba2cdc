#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "util/IPOINT.h"

namespace kiln {

class CImage32;

// What the motion-blur dialog shows.
//
// The w x h window of the layer's pixels with the layer's origin at pan,
// motion-blurred at full size into out (resized to w x h): the preview
// box's picture before compositing.
void MotionBlurWindow(
    const CImageTile32& pixels, IPOINT pan, int32_t w, int32_t h, double strength, double angle, CImageTile32& out);
void MotionBlurWindow(
    const CImageTile8& pixels, IPOINT pan, int32_t w, int32_t h, double strength, double angle, CImageTile8& out);

// The direction dial: white, a grey disc of radius 0.8 x half the width + 1
// at the middle, the black line through it at the angle, framed.
void DrawDirectionDial(CImage32& dial, double angle);

// The angle a press at (x, y) on a w x h dial sets: from the middle (integer
// halves) toward the point, 0 at the middle itself.
double DialAngle(int32_t x, int32_t y, int32_t w, int32_t h);

} // namespace kiln
