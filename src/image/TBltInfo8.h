#pragma once
#include <cstdint>

#include "image/BltOp.h"

namespace kiln {

// Parameters of the 8-bit transfers (and of 32-to-8 and 1-to-8, which read
// only `op`). A plain value owned by the caller.
struct TBltInfo8 {
    BltOp op = BltOp::Copy;
    uint8_t opacity = 255;
    // Value that ColorKey leaves alone.
    uint8_t keyValue = 0;
    // Value painted by PaintValue.
    uint8_t paintValue = 0;
    uint8_t reserved[3] = {};
    uint32_t reservedWord = 0;
};

} // namespace kiln
