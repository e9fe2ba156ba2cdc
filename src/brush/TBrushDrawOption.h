#pragma once
#include <cstdint>

namespace kiln {

// How one call of the stroke renderer draws, filled by its caller.
struct TBrushDrawOption {
    double scale = 1.0; // diameter at full pressure
    uint32_t foreColor = 0xFF000000u;
    uint32_t backColor = 0xFFFFFFFFu; // the edge pen's inner colour
    // 1: the first dab of a restarted call grows the touched rectangle by
    // the full-pressure radius plus 32, for callers that redraw around it.
    uint8_t margin = 0;
    uint8_t antiAlias = 1;
    uint8_t stipple = 0;
};

} // namespace kiln
