// The eyedropper; its pick runs in the press's colour pick.
#include "input/CPickerTool.h"

#include "input/CToolContext.h"

namespace kiln {

TCursorId CPickerTool::Cursor(const CToolContext& ev, TCursorId) const
{
    return ev.CursorInCanvas() ? kCursorPicker : kCursorForbidden;
}

} // namespace kiln
