#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// Byte table from a curve's 256 output levels (0.0..255.0), each truncated
// and held to 0..255.
void MakeToneCurveTable(uint8_t* table, const double* curve);

// Red, green and blue each through its own curve, by FilterLut32.
void FilterToneCurve32(
    const TFilterScope& scope, CImageTile32& image, const double* red, const double* green, const double* blue);
void FilterToneCurve8(const TFilterScope& scope, CImageTile8& image, const double* curve);

} // namespace kiln
