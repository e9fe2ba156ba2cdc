#pragma once
#include <cstdint>

namespace kiln {

// A constant fill of 8-bit values: code 0 stores `value`, 1..3 mix it in by
// opacity, 7 raises lower values towards it.
struct TFillInfo8 {
    int8_t op = 0;
    uint8_t opacity = 255;
    uint8_t value = 0;
};

} // namespace kiln
