#include "view/CMangaView.h"

#include "view/ViewSurface.h"

namespace kiln {

namespace {
IViewRenderer* g_renderer = nullptr;
}

void SetViewRenderer(IViewRenderer* renderer)
{
    g_renderer = renderer;
}

IViewRenderer* GetViewRenderer()
{
    return g_renderer;
}

void CMangaView::Redraw(IViewSurface* window, bool overlays, bool viewDrag, bool force)
{
    if (g_renderer)
        g_renderer->Redraw(*this, window, overlays, viewDrag, force);
}

void CMangaView::RedrawRect(IViewSurface* window, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (g_renderer)
        g_renderer->RedrawRect(*this, window, x, y, w, h);
}

} // namespace kiln
