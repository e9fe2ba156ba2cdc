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
    TCursorId Cursor(const CMangaEvent& ev, TCursorId id) const override;
    TViewDrag ViewDrag() const override { return drag; }

private:
    TViewDrag drag;
    TCursorId cursor;
};

} // namespace kiln
