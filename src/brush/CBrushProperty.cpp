/*
 * Gives every slot the default value and range of the brush field table's Option entry, and holds
 * values inside their ranges.
 */
#include "brush/CBrushProperty.h"

#include "brush/BrushFieldTable.h"

namespace kiln {

CBrushProperty::CBrushProperty()
{
    Reset();
}

void CBrushProperty::Reset()
{
    count = 0;
    for (int i = 0; i < kSlots; ++i)
        ResetSlot(i);
}

void CBrushProperty::ResetSlot(int i)
{
    if (i < 0 || i >= kSlots)
        return;
    const TBrushField& option = BrushField(TBrushFieldId::Option);
    names[i] = "name";
    hints[i] = "hint";
    values[i] = static_cast<int32_t>(option.defaultValue);
    mins[i] = static_cast<int32_t>(option.minValue);
    maxs[i] = static_cast<int32_t>(option.maxValue);
}

void CBrushProperty::ClampValues()
{
    for (int i = 0; i < kSlots; ++i) {
        // With min 60 and max 40, a value of 50 rises to 60, then drops to 40.
        if (values[i] < mins[i])
            values[i] = mins[i];
        if (values[i] > maxs[i])
            values[i] = maxs[i];
    }
}

} // namespace kiln
