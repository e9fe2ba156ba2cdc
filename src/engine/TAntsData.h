#pragma once
#include <cstdint>

namespace kiln {

// One unit edge of a selection outline, between a set and an unset pixel
// (or the outside of the mask). Edges on the mask's right and bottom
// borders have x = width or y = height.
struct TAntsData {
    int32_t x = 0;
    int32_t y = 0;
    // true: the left side of pixel (x, y), from (x, y) to (x, y + 1);
    // false: its top side, from (x, y) to (x + 1, y).
    bool vertical = false;

    bool operator==(const TAntsData&) const = default;
};

} // namespace kiln
