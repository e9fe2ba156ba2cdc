#pragma once
#include <cstdint>

namespace kiln {

// The unit of one side in a size dialog: the item index of its unit combo
// box ("pixel", "cm", "inch", "%"). Combos with three items never give Percent.
enum TSizeUnit : int32_t {
    SizeUnitPixel = 0,
    SizeUnitCm = 1,
    SizeUnitInch = 2,
    SizeUnitPercent = 3,
};

} // namespace kiln
