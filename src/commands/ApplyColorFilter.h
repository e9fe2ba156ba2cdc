#pragma once
#include "commands/ApplyFilter.h"
#include "filters/FilterBalance.h"
#include "filters/FilterLevel.h"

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
// "Filter (Level)" at 32 bits (the same settings for red, green and blue)
// and 8 bits.
TFilterRun LevelFilterRun(const TLevelParam& param);
// "Filter (Tonecurve)": red, green and blue through their curves at 32
// bits, the value through the master curve at 8 bits; each curve 256
// output levels, copied.
TFilterRun ToneCurveFilterRun(const double* red, const double* green, const double* blue, const double* master);
// "Filter (Balance)" at 32 bits.
TFilterRun BalanceFilterRun(const TBalanceParam& param);

} // namespace kiln
