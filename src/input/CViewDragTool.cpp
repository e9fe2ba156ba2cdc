// The hand, view rotation and zoom tools; their drags run in the handler's
// view drags (CMangaEvent_Move.cpp).
#include "input/CViewDragTool.h"

#include "input/CToolContext.h"
#include "input/ToolChange.h"
#include "toolstate/TMangaToolMode.h"

namespace kiln {

TCursorId CViewDragTool::Cursor(const CToolContext& ev, TCursorId) const
{
    // The rotation key turns the hand into the rotation.
    if (drag == TViewDrag::Pan && ev.RotateKeyActive())
        return kCursorHandRotate;
    return cursor;
}

TChange CViewDragTool::Release(CToolContext& ev, const TToolRelease& r)
{
    const TMangaToolMode& tool = *ev.toolMode;
    if (!(tool.IsZoomIn() || tool.IsZoomOut()) || ev.ZoomDragStepped() || r.button != 0 || !ev.IsKeyboardIdle()
        || ev.TransformPreviewOn())
        return {};
    ev.ZoomStepAt(tool.IsZoomIn(), r.x, r.y);
    return ZoomChange();
}

} // namespace kiln
