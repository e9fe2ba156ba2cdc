#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// Strengths 0..255 toward each colour, and how it is put in: 0 mix
// (BlendRgbConst), 1 add (AddRgbConst), 2 subtract (SubRgbConst).
struct TBalanceParam {
    int red = 0;
    int yellow = 0;
    int green = 0;
    int cyan = 0;
    int blue = 0;
    int magenta = 0;
    int mode = 0;
};

// Pushes a pixel with alpha toward the colours, most in the midtones:
// the amount of a colour is ((128 - |L - 128|) x strength) >> 9 for the
// pixel's lightness L; pixels with L at most 1 or at least 254 stay. The
// colours go in one after the other: red, yellow, green, cyan, blue,
// magenta. Alpha stays.
void BalancePixel(uint32_t& pixel, const TBalanceParam& param);

// BalancePixel over the image, walked as FilterLut32 walks; only pixels
// with alpha are ever changed.
void FilterBalance32(const TFilterScope& scope, CImageTile32& image, TBalanceParam param);

} // namespace kiln
