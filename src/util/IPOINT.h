#pragma once
#include <cstdint>

namespace kiln {

// An integer pixel position, the seed of the region fills.
struct IPOINT {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const IPOINT&) const = default;
};

} // namespace kiln
