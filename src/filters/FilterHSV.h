#pragma once
#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// Turns the hue by hueTurn degrees and scales saturation and value by the
// factors (1.0 keeps them), in the integer HSV model of RgbToHsvInt: the
// turn in tenths of a degree, the factors in thousandths, each truncated
// (the factor's product with 1000 in extended precision, so 0.03 gives 29
// and 0.3 gives 299); saturation is held at 1000 and value at 255. Greys
// keep no hue. Walks as FilterLut32 does, and touches the same pixels.
void FilterHSV32(
    const TFilterScope& scope, CImageTile32& image, double hueTurn, double saturationFactor, double valueFactor);

} // namespace kiln
