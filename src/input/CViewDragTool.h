#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The hand, view rotation and zoom tools.
class CViewDragTool : public CInputTool {
public:
    explicit CViewDragTool(TViewDrag drag, TCursorId cursor)
        : drag(drag)
        , cursor(cursor)
    {
    }
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolTraits Traits(const CToolContext&) const override { return { .viewDrag = drag }; }
    // A zoom tool's click zooms one step.
    TChange Release(CToolContext& ev, const TToolRelease& r) override;

private:
    TViewDrag drag;
    TCursorId cursor;
};

} // namespace kiln
