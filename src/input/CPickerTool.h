/*
 * Marks the tool as colour-picking through its traits and supplies its cursor, keeping no state
 * itself.
 */
#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The eyedropper.
class CPickerTool : public CInputTool {
public:
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolTraits Traits(const CToolContext&) const override { return { .picksColour = true }; }
};

} // namespace kiln
