// The navigator's drags, carried out on the handler's document window.
#include "input/CMangaEvent.h"

#include "view/CMangaView.h"

namespace kiln {

void CMangaEvent::NaviScrollTo(double x, double y, bool full)
{
    if (view)
        view->ScrollToPoint(window, x, y, full);
}

void CMangaEvent::NaviDragEnd()
{
    // The drag drew quick frames, as a pan does.
    EndViewDrag();
}

} // namespace kiln
