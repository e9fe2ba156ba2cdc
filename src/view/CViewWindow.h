#pragma once
#include <cstdint>
#include <vector>

#include "engine/CAnts.h"
#include "util/CVector2.h"

namespace kiln {

class CImage32;

// The document window as the view draws on it: blocks of an image copied
// onto the window (replacing what was there and wiping any overlay pixels
// in that block), and single pixels set on top of the shown frame, which
// the marching ants use between frames. The windowed layer implements it
// over its bitmap window; the view never owns one.
class CViewWindow : public CAntsDC {
public:
    // Copies the w x h block at (sx, sy) of image to (dx, dy) of the window.
    virtual void Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) = 0;
    // Pixels set between these two calls are shown together at the end.
    virtual void BeginPixels() { }
    virtual void EndPixels() { }
    // Rubber bands over the shown frame, in window pixels: black with a
    // white twin one pixel beside (below for a line more horizontal than
    // vertical, else right; the ellipse likewise by its box); a polyline
    // of points (x, y) in white at (trunc(x + 1), trunc(y + 1)) and black
    // one pixel up and left. The next blit over them wipes them.
    virtual void RubberLine(int32_t /*x0*/, int32_t /*y0*/, int32_t /*x1*/, int32_t /*y1*/) { }
    virtual void RubberRect(int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/) { }
    virtual void RubberEllipse(int32_t /*x0*/, int32_t /*y0*/, int32_t /*x1*/, int32_t /*y1*/) { }
    virtual void RubberPolyline(const std::vector<CVector2<double>>& /*points*/) { }
};

} // namespace kiln
