#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The ruler: a line dragged from the press with its length and angle.
class CRulerTool : public CInputTool {
public:
    void Move(CToolContext& ev) override;
    // The ruler's line is wiped; the gradation is committed.
    TChange Release(CToolContext& ev, const TToolRelease& r) override;
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
};

} // namespace kiln
