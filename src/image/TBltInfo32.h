#pragma once
#include <cstdint>

#include "image/BltOp.h"

namespace kiln {

// Parameters of every transfer that writes 32-bit pixels. A plain value the
// caller owns, normally a local; the palette it points to stays the
// caller's. Defaults: Copy at full opacity, everything else zero.
struct TBltInfo32 {
    BltOp op = BltOp::Copy;
    uint8_t opacity = 255;
    // Pixel (all four bytes) that ColorKey leaves alone.
    uint32_t keyColor = 0;
    // Colour painted through 1-bit and 8-bit coverage rows.
    uint32_t paintColor = 0;
    uint32_t reserved = 0;
    // Scaled blit drivers sample 1/128 pixel further along when set.
    uint8_t sampleShift = 0;
    // Multiply and Inverse composite over the destination's own alpha.
    uint8_t destHasAlpha = 0;
    // 256 colours for Palette; that code does nothing while it is null.
    const uint32_t* palette = nullptr;
};

} // namespace kiln
