#pragma once
#include <cstdint>

namespace kiln {

class CImage32;
class CImage8;
class CImage1;

// The options of one round dab on a 32-bit image. Shared by the brush
// rasteriser's tiled kernel and the plain-image dab of markers and previews,
// which read the fields with the same meaning.
struct TDabParam32 {
    uint32_t color = 0; // ARGB
    uint8_t alpha = 255; // strength
    int32_t supersample = 5; // edge pixels sampled on an n x n grid
    uint8_t antiAlias = 1; // 0: coverage below half drops the pixel, else full
    uint8_t writeAlpha = 1; // 0: only the colour channels change (protect alpha)
    uint8_t softProfile = 0; // strength falls off by the soft profile
    double softness = 1.0; // profile exponent, used clamped to 1..100
    uint8_t stipple = 0; // strength becomes the chance of a full-strength pixel
    // Pattern images replace the colour at (x, y), wrapped, in this order,
    // each overriding the one before: the pattern pixel; R, G, B = 255 - v
    // keeping the colour's alpha; opaque black for a set bit, white else.
    const CImage32* pattern32 = nullptr;
    const CImage8* pattern8 = nullptr;
    const CImage1* pattern1 = nullptr;
};

inline void InitDabParam32(TDabParam32& p)
{
    p = TDabParam32 {};
}

} // namespace kiln
