#pragma once
#include <cstdint>

namespace kiln {

// A constant fill of 32-bit pixels. Fill codes are numbered apart from
// BltOp: 0 stores `color`, 1 mixes its colour in by opacity keeping the
// destination alpha, 3 paints it over honouring both alphas.
struct TFillInfo32 {
    int8_t op = 0;
    uint8_t opacity = 255;
    uint32_t color = 0;
};

} // namespace kiln
