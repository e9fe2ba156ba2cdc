#include "filters/FilterLevel.h"

#include <algorithm>
#include <cmath>

#include "filters/FilterLut.h"
#include "util/SafeTrunc.h"

namespace kiln {

void MakeLevelTable(uint8_t* table, const TLevelParam& param)
{
    const int low = param.low, high = param.high;
    const double span = param.outHigh - param.outLow;
    for (int i = 0; i < 256; ++i) {
        double t = 0;
        if (high <= low) {
            // (c - low) / (high - low) would be 0 / 0: a step at low.
            t = i < low ? 0.0 : 1.0;
        } else {
            const int c = std::clamp(i, low, high);
            t = static_cast<double>(c - low) / (high - low);
        }
        const double e = std::pow(t, 1.0 / param.gamma);
        // A gamma of 0 or below makes e infinite or NaN: held to a byte.
        table[i] = static_cast<uint8_t>(ClampedTrunc(span * e + param.outLow, 0, 255));
    }
}

void FilterLevel32(const TFilterScope& scope, CImageTile32& image, const TLevelParam& red, const TLevelParam& green,
    const TLevelParam& blue)
{
    uint8_t r[256], g[256], b[256];
    MakeLevelTable(r, red);
    MakeLevelTable(g, green);
    MakeLevelTable(b, blue);
    FilterLut32(scope, image, r, g, b);
}

void FilterLevel8(const TFilterScope& scope, CImageTile8& image, const TLevelParam& param)
{
    uint8_t table[256];
    MakeLevelTable(table, param);
    FilterLut8(scope, image, table);
}

} // namespace kiln
