#pragma once
#include <cstdint>

#include "util/IPOINT.h"

namespace kiln {

class CImage32;
class CMangaLayer;

// The motion-blur dialog's two pictures.
//
// The preview: the checkerboard, then the layer placed with its origin at
// pan, motion-blurred at full size (strength and angle as given) when blur
// is set, as it is otherwise (while a drag goes on); a 1-bit or vector
// layer shows the checkerboard alone. Framed in black at 128.
void DrawMotionBlurPreview(
    CImage32& box, const CMangaLayer& layer, IPOINT pan, double strength, double angle, bool blur);

// The direction dial: white, a grey disc of radius 0.8 x half the width + 1
// at the middle, the black line through it at the angle, framed.
void DrawDirectionDial(CImage32& dial, double angle);

// The angle a press at (x, y) on a w x h dial sets: from the middle (integer
// halves) toward the point, 0 at the middle itself.
double DialAngle(int32_t x, int32_t y, int32_t w, int32_t h);

} // namespace kiln
