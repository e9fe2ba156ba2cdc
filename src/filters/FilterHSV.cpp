#include "filters/FilterHSV.h"

#include <algorithm>

#include "filters/ColorWalk.h"
#include "image/ColorModels.h"

namespace kiln {

namespace {

// trunc(v) held to 0..limit in extended precision: a double factor such as
// 0.03 lies just below its decimal value, and its product with 1000 keeps
// that (29.99...), where a double product would round up to 30.
int TruncExtended(long double v, int limit)
{
    if (!(v > 0))
        return 0;
    return v >= limit ? limit : static_cast<int>(v);
}

struct HsvOp : color_walk::MixRgbConst {
    static constexpr bool kMapsClear = true;
    static constexpr bool kMaskedMapsClear = true;
    int hueShift; // tenths of a degree, 0..3599
    int saturationPerMille;
    int valuePerMille;
    uint32_t Map(uint32_t p) const
    {
        int h = 0, s = 0, v = 0;
        RgbToHsvInt(p, &h, &s, &v);
        if (h != -1) {
            h += hueShift;
            if (h >= 3600)
                h -= 3600;
        }
        s = std::min(s * saturationPerMille / 1000, 1000);
        v = std::min(v * valuePerMille / 1000, 255);
        HsvToRgbInt(h, s, v, &p);
        return p;
    }
};

} // namespace

void FilterHSV32(
    const TFilterScope& scope, CImageTile32& image, double hueTurn, double saturationFactor, double valueFactor)
{
    // A million per mille is far past every clamp and keeps the products
    // inside int.
    constexpr int kFactorLimit = 1000000;
    HsvOp op;
    op.hueShift = TruncExtended(static_cast<long double>(hueTurn) * 10, kFactorLimit) % 3600;
    op.saturationPerMille = TruncExtended(static_cast<long double>(saturationFactor) * 1000, kFactorLimit);
    op.valuePerMille = TruncExtended(static_cast<long double>(valueFactor) * 1000, kFactorLimit);
    color_walk::Walk32(scope, image, op);
}

} // namespace kiln
