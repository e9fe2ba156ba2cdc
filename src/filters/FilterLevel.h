#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// The level filter's settings: inputs up to low give outLow, from high
// outHigh, and between them (t = (i - low) / (high - low)) the output is
// outLow + (outHigh - outLow) x t^(1 / gamma). outLow above outHigh runs
// the mapping downward. mid is the gamma thumb's place, for display only.
struct TLevelParam {
    int low = 0;
    int mid = 128;
    int high = 255;
    int outLow = 0;
    int outHigh = 255;
    double gamma = 1.0;
};

// high <= low has no range to stretch: values below low give outLow, the
// rest outHigh.
void MakeLevelTable(uint8_t* table, const TLevelParam& param);

// One table each for red, green and blue, through FilterLut32.
void FilterLevel32(const TFilterScope& scope, CImageTile32& image, const TLevelParam& red, const TLevelParam& green,
    const TLevelParam& blue);
void FilterLevel8(const TFilterScope& scope, CImageTile8& image, const TLevelParam& param);

} // namespace kiln
