/*
 * Applies tone curves to images by turning each curve into a 256-entry byte table and handing the
 * tables to the lookup filters, which do the pixel work.
 */
#include "filters/FilterToneCurve.h"

#include "filters/FilterLut.h"
#include "util/SafeTrunc.h"

namespace kiln {

void MakeToneCurveTable(uint8_t* table, const double* curve)
{
    // Each level is held to 0..255 before the narrowing cast: 254.9 gives 254, 300.0 gives 255.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(ClampedTrunc(curve[i], 0, 255));
}

void FilterToneCurve32(
    const TFilterScope& scope, CImageTile32& image, const double* red, const double* green, const double* blue)
{
    uint8_t r[256], g[256], b[256];
    MakeToneCurveTable(r, red);
    MakeToneCurveTable(g, green);
    MakeToneCurveTable(b, blue);
    FilterLut32(scope, image, r, g, b);
}

void FilterToneCurve8(const TFilterScope& scope, CImageTile8& image, const double* curve)
{
    uint8_t table[256];
    MakeToneCurveTable(table, curve);
    FilterLut8(scope, image, table);
}

} // namespace kiln
