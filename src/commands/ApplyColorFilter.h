#pragma once
#include "commands/ApplyFilter.h"

namespace kiln {

// The colour filters as their dialogs and commands run them: the undo
// caption and the kernel for each depth each one takes. None of them has a
// length, so a preview runs the same filter as OK.

// "Filter (HSV)" at 32 bits: hue turn in degrees, saturation and value
// factors (1.0 keeps).
TFilterRun HsvFilterRun(double hueTurn, double saturationFactor, double valueFactor);
// "Filter (Poster)" at 32 and 8 bits: n levels.
TFilterRun PosterizeFilterRun(int n);
// "Filter (Channel)" at 32 bits: red, green and blue percentages.
TFilterRun ChannelFilterRun(int red, int green, int blue);
// "Filter (Mono/Y)" (kind 0, luminance) or "Filter (Mono/RGB)" (kind 1,
// average) at 32 bits.
TFilterRun MonoFilterRun(int kind);

} // namespace kiln
