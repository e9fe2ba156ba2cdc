#pragma once

#include "image/CImageTileFwd.h"

namespace kiln {

struct NRECT;

// Grades the stair steps of a hard-edged mask (values 0 and 255 only):
// along every row and then every column of rect, a run of 0 pixels beside
// a block of the neighbouring line gets a rising, falling, tent or valley
// ramp of values. Both passes read the mask as it was; their ramps are
// mixed in a scratch image that is or-ed into the mask at the end, so 255
// pixels stay 255. Always true.
bool SmoothMaskEdges(CImageTile8& mask, const NRECT& rect);

// Alpha of pixel i of an n-pixel ramp, for the tests and the walk.
enum class TMaskRamp { Rising, Falling, Tent, Valley };
int MaskRampAlpha(TMaskRamp ramp, int n, int i);

} // namespace kiln
