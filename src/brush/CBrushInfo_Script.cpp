/*
 * Runs a program brush's script to refill its slots' names and ranges and the parameter count,
 * then reads whether the brush uses a base.
 */
#include "brush/CBrushInfo.h"

#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"

namespace kiln {

void CBrushInfo::LoadScriptParams(IBrushScriptHost& scripts, CBrushInfo& brush, bool resetValues)
{
    if (brush.type != kBrushProgram)
        return;
    CBrushProperty& p = brush.property;
    p.count = 0;
    CBrushStroke stroke;
    stroke.SetBrushInfo(&brush);
    CMangaBrush reader(scripts); // no target: the script's drawing calls draw nothing
    for (int i = 0; i < CBrushProperty::kSlots; ++i) {
        int32_t value = 0;
        if (reader.ReadScriptParam(stroke, i, p.names[i], p.mins[i], p.maxs[i], value)) {
            if (resetValues)
                p.values[i] = value;
            ++p.count;
        }
    }
    // Values kept when resetValues is false may lie outside the new ranges, and script defaults
    // arrive unclamped.
    p.ClampValues();
    bool flag = false;
    brush.useBase = reader.ReadUseBase(stroke, flag) && flag;
}

} // namespace kiln
