// The hand, view rotation and zoom tools; their drags run in the handler's
// view drags (CMangaEvent_Move.cpp).
#include "input/CViewDragTool.h"

#include "input/CMangaEvent.h"

namespace kiln {

TCursorId CViewDragTool::Cursor(const CMangaEvent& ev, TCursorId) const
{
    // The rotation key turns the hand into the rotation.
    if (drag == TViewDrag::Pan && ev.rotateKeyActive)
        return kCursorHandRotate;
    return cursor;
}

} // namespace kiln
