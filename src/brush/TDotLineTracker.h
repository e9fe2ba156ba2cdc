#pragma once
#include <cstdint>

namespace kiln {

// The last pixel the dot-line pen stamped, kept between its calls so that a
// pixel is stamped once when the pen enters it.
struct TDotLineTracker {
    int32_t x = -99999;
    int32_t y = -99999;
};

} // namespace kiln
