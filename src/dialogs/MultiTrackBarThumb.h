#pragma once

#include "image/CImage32.h"

namespace kiln {

// The 9 x 19 thumb picture of the sliders with several thumbs (levels,
// colour balance): a pointer whose tip, at column 4, marks the value.
// Everything around it is CMultiTrackBar::kThumbKeyColour, which the slider
// leaves out when it draws the picture.
CImage32 MultiTrackBarThumb();

} // namespace kiln
