// The navigator's drags, carried out on the handler's document window.
#include "input/CMangaEvent.h"

#include "platform/Cursor.h"
#include "view/CMangaView.h"

namespace kiln {

void CMangaEvent::NaviScrollTo(double x, double y, bool full)
{
    if (view)
        view->ScrollToPoint(window, x, y, full);
}

void CMangaEvent::NaviDragEnd()
{
    if (!view)
        return;
    const SavedCursor cursor = SetWaitCursor();
    view->Info().SnapOffset();
    if (!view->IsDirectDisplay())
        view->UpdateLayout(true, false, -1);
    // The drag drew quick frames; the scroll cache is stale after it.
    view->InvalidateMarginBuffer();
    view->Redraw(window, true, false, false);
    viewDragStarted = false;
    RestoreCursor(cursor);
}

} // namespace kiln
