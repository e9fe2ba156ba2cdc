#pragma once
#include <cstdint>

#include "util/PixelTypes.h"

namespace kiln {

// The two readings of a colour on layers without colour: the ink density
// painted into an 8-bit layer (255 - the plain grey average) and the bit
// painted into a 1-bit layer (set for a dark colour).
inline uint8_t ColorInk(uint32_t colour)
{
    return static_cast<uint8_t>(255 - PixelAverage(&colour));
}

inline bool IsDarkColor(uint32_t colour)
{
    return PixelAverage(&colour) < 128;
}

} // namespace kiln
