// The eyedropper; its pick runs in the press's colour pick.
#include "input/CPickerTool.h"

#include "input/CMangaEvent.h"

namespace kiln {

TCursorId CPickerTool::Cursor(const CMangaEvent& ev, TCursorId) const
{
    return ev.CursorInCanvas() ? kCursorPicker : kCursorForbidden;
}

} // namespace kiln
