#pragma once
#include <cstdint>

namespace kiln {

// One two-colour gradient of a fill layer: the points and colours the user
// edits (in style units) and, after CFiller::SetTransform, the same placed on
// the target with the fixed-point coefficients the per-pixel loops use.
struct TFillerGradient {
    // Shape: 0 linear ("linear"), 1 radial ("circle"), 2 radial reversed
    // ("circle2").
    uint8_t grad = 0;
    // 0 clamp ("clamp"), 1 repeat ("repeat"), 2 mirror ("mirror").
    uint8_t wrap = 0;
    // 0 ("forebg"): a blend from c0 to c1 replaces the colour; 1 ("fore"):
    // c0 laid over the colour, fading out towards the end point.
    uint8_t fill = 0;
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    uint32_t c0 = 0;
    uint32_t c1 = 0;

    // Placed values.
    int64_t squaredLength = 0;
    double length = 0.0;
    double tx0 = 0.0;
    double ty0 = 0.0;
    double tx1 = 0.0;
    double ty1 = 0.0;
    // t * 256 = (x * A + y * B + C) >> 8 for the linear shape, 16.16 fixed
    // point. A and B are at most 65536 in size; C is kept in 64 bits because
    // a start point far from the origin takes it past the int range.
    int32_t A = 0;
    int32_t B = 0;
    int64_t C = 0;
};

} // namespace kiln
