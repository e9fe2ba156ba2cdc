#pragma once
#include "input/CRulerTool.h"

namespace kiln {

// The gradation, dragged along a line as the ruler is.
class CGradationTool : public CRulerTool {
public:
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolTraits Traits(const CToolContext&) const override { return { .editsLayer = true }; }
};

} // namespace kiln
