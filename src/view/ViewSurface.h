#pragma once
#include <cstdint>

namespace kiln {

class CMangaView;

// The window a view's frames are shown in: the windowed layer implements it
// over its widget, and a renderer that has put new pixels in the view's
// buffers asks it to repaint that part of the window.
class IViewSurface {
public:
    virtual ~IViewSurface() = default;
    // Window pixels.
    virtual void Repaint(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
};

// The frame renderers of the view: the whole frame, and one document
// rectangle recomposed over the last frame. Installed once by the program
// (null uninstalls; not owned); the view does nothing while none is.
class IViewRenderer {
public:
    virtual ~IViewRenderer() = default;
    virtual void Redraw(CMangaView& view, IViewSurface* window, bool overlays, bool viewDrag, bool force) = 0;
    virtual void RedrawRect(CMangaView& view, IViewSurface* window, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
};

void SetViewRenderer(IViewRenderer* renderer);
IViewRenderer* GetViewRenderer();

} // namespace kiln
