#pragma once
// The pages on which a sped-up filter is compared with its first form.
#include <cstdint>

#include "image/CImageTile.h"

namespace kiln::test {

// A page whose tiles hold alpha 0 (with colour), 1, 255 and partial alpha,
// empty tile rows and columns (skipped rows and columns), and a band of
// transparent colour that a blur turns to 0.
template <class Tiles> inline void Page(Tiles& img, int32_t w, int32_t h, uint32_t seed)
{
    img.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t v = seed >> 7;
            if ((x / 128 == 1 && y < 200) || (y / 128 == 1 && x > 50) || (x + y) % 97 < 30)
                continue;
            if constexpr (Tiles::kIs32) {
                static constexpr uint32_t kAlpha[] = { 0, 1, 255, 255, 128, 37 };
                const uint32_t alpha = x < 40 && y > 140 ? 0 : kAlpha[v % 6];
                img.SetPixel(x, y, alpha << 24 | ((v >> 3) & 0xffffff));
            } else {
                static constexpr uint8_t kValue[] = { 0, 1, 255, 200, 3 };
                img.SetPixel(x, y, v % 7 < 5 ? kValue[v % 5] : static_cast<uint8_t>(v >> 5));
            }
        }
}

inline void Mask(CImageTile8& mask, int32_t w, int32_t h)
{
    mask.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            mask.SetPixel(x, y, x < w / 3 ? 255 : static_cast<uint8_t>((x * 7 + y * 3) % 256));
}

} // namespace kiln::test
