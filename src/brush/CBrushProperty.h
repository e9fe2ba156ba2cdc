#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// Up to ten named integer parameters of a brush type (the edge width of the
// edge pen, the three settings of the round pen, a script's parameters).
// Slots 0 .. count - 1 are in use; the others keep their texts and numbers
// so that a type change back finds them again.
class CBrushProperty {
public:
    static constexpr int kSlots = 10;

    int32_t count = 0;
    std::string names[kSlots];
    std::string hints[kSlots];
    int32_t values[kSlots] {};
    int32_t mins[kSlots] {};
    int32_t maxs[kSlots] {};

    CBrushProperty();

    // count 0 and every slot reset.
    void Reset();
    // Name "name", hint "hint", value 50 in [0, 100]; other indices ignored.
    void ResetSlot(int i);
    // Each of the ten values raised to its min, then lowered to its max (so
    // with min > max the value ends at max).
    void ClampValues();
};

} // namespace kiln
