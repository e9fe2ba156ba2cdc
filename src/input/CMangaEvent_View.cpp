// The view steps of the input handler: zoom steps and zoom for the
// document window's buttons, wheel and navigator.
#include "input/CMangaEvent.h"

#include "view/CMangaView.h"

namespace kiln {

namespace {

// The scroll bars, the brush size read-out and the navigator follow a zoom.
constexpr RefreshFlags kZoomRefresh = RefreshScrollBars | RefreshNavigator | RefreshBrushControl;

} // namespace

RefreshFlags CMangaEvent::ZoomInStep()
{
    if (!view)
        return 0;
    view->ZoomIn(window);
    return kZoomRefresh;
}

RefreshFlags CMangaEvent::ZoomOutStep()
{
    if (!view)
        return 0;
    view->ZoomOut(window);
    return kZoomRefresh;
}

RefreshFlags CMangaEvent::SetZoom(double zoom)
{
    if (!view)
        return 0;
    view->SetZoom(window, zoom);
    return kZoomRefresh;
}

} // namespace kiln
