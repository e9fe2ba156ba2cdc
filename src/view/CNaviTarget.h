#pragma once
#include <cstdint>

namespace kiln {

class CMangaView;

// What the navigator asks of a document window's input handler while the
// user drags in it. The input handler implements it; the navigator never
// owns one.
class CNaviTarget {
public:
    virtual ~CNaviTarget() = default;
    // The view of the handler's document window; null while it has none.
    virtual CMangaView* NaviView() const = 0;
    // Centres the view on document point (x, y) and redraws it, with the
    // overlays when full.
    virtual void NaviScrollTo(double x, double y, bool full) = 0;
    // Zoom times (1 - steps / 100), clamped to the zoom steps, centred on
    // document point (x, y).
    virtual void NaviZoomAt(double x, double y, int32_t steps) = 0;
    // Ends the drag the way a view drag ends, with a full-quality redraw.
    virtual void NaviDragEnd() = 0;
};

} // namespace kiln
