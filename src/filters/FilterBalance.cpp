/*
 * Tints 32-bit pixels toward six fixed colours, most strongly at middle lightness. FilterBalance32
 * wraps the settings in an operation for Walk32, which maps each pixel it changes and mixes by the
 * selection; the mapping itself is BalancePixel, which also works alone.
 */
#include "filters/FilterBalance.h"

#include <algorithm>
#include <cstdlib>

#include "filters/ColorWalk.h"
#include "util/PixelTypes.h"

namespace kiln {

namespace {

struct BalanceOp : color_walk::MixRgbConst {
    // Both flags stay false because BalancePixel returns transparent pixels unchanged, so mapping
    // them would be wasted work.
    static constexpr bool kMapsClear = false;
    static constexpr bool kMaskedMapsClear = false;
    TBalanceParam param;
    uint32_t Map(uint32_t p) const
    {
        BalancePixel(p, param);
        return p;
    }
};

} // namespace

void BalancePixel(uint32_t& pixel, const TBalanceParam& param)
{
    if ((pixel >> 24) == 0)
        return;
    const int lightness = PixelLightness(&pixel);
    if (lightness <= 1 || lightness >= 254)
        return;
    // Taken once from the incoming lightness, so earlier pushes do not alter later amounts.
    // Lightness 128 at strength 255 gives (128 x 255) >> 9 = 63; lightness 28 gives 13.
    const int weight = 128 - std::abs(lightness - 128);
    struct Push {
        uint32_t colour;
        int strength;
    };
    const Push pushes[] = {
        { 0xffff0000u, param.red },
        { 0xffffff00u, param.yellow },
        { 0xff00ff00u, param.green },
        { 0xff00ffffu, param.cyan },
        { 0xff0000ffu, param.blue },
        { 0xffff00ffu, param.magenta },
    };
    for (const Push& push : pushes) {
        if (push.strength <= 0)
            continue;
        // Strengths past 255 would carry the amount past a byte.
        const int amount = (weight * std::min(push.strength, 255)) >> 9;
        switch (param.mode) {
        case 1:
            AddRgbConst(&pixel, &push.colour, amount);
            break;
        case 2:
            SubRgbConst(&pixel, &push.colour, amount);
            break;
        default:
            BlendRgbConst(&pixel, &push.colour, amount);
            break;
        }
    }
}

void FilterBalance32(const TFilterScope& scope, CImageTile32& image, TBalanceParam param)
{
    BalanceOp op;
    op.param = param;
    color_walk::Walk32(scope, image, op);
}

} // namespace kiln
