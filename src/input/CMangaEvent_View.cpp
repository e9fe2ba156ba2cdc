// The view steps of the input handler: zoom steps and zoom for the
// document window's buttons, wheel and navigator.
#include "input/CMangaEvent.h"

#include "view/CMangaView.h"

namespace kiln {

namespace {

// The scroll bars, the brush size read-out and the navigator follow a zoom.

} // namespace

TChange CMangaEvent::ZoomInStep()
{
    if (!view)
        return {};
    view->ZoomIn(window);
    return ZoomChange();
}

TChange CMangaEvent::ZoomOutStep()
{
    if (!view)
        return {};
    view->ZoomOut(window);
    return ZoomChange();
}

TChange CMangaEvent::SetZoom(double zoom)
{
    if (!view)
        return {};
    view->SetZoom(window, zoom);
    return ZoomChange();
}

} // namespace kiln
