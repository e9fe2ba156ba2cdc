#pragma once
#include <cstdint>

namespace kiln {

class CImage32;
class CImage8;
class CImage1;

// The options of one round dab on an 8-bit (ink) image; the 1-bit dab reads
// the same record (TDabParam1), with `value` the bit to write.
struct TDabParam8 {
    uint8_t value = 0; // ink value (1-bit: the bit)
    uint8_t alpha = 255; // strength
    // A pixel only grows to the strength: pixels at 255 are skipped and a
    // pixel below the strength takes the strength itself (coverage masks).
    uint8_t maxMode = 0;
    int32_t supersample = 5;
    uint8_t antiAlias = 1;
    uint8_t createTiles = 1; // 0: the shifted dabs write only into existing tiles
    uint8_t overMode = 0; // 1: the value combines like alpha; 0: linear blend
    uint8_t softProfile = 0;
    double softness = 1.0;
    uint8_t stipple = 0;
    // Pattern images give the value at (x, y), wrapped: 255 minus the
    // weighted luminance scaled by the pattern alpha; the value itself; 255
    // for a set bit and 0 for a clear one. On 1 bit, the value's bit is
    // value >= 128.
    const CImage32* pattern32 = nullptr;
    const CImage8* pattern8 = nullptr;
    const CImage1* pattern1 = nullptr;
};

inline void InitDabParam8(TDabParam8& p)
{
    p = TDabParam8 {};
}

} // namespace kiln
