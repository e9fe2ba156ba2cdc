#pragma once
#include <cstdint>

#include "engine/CAnts.h"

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
    virtual void BeginPixels() {}
    virtual void EndPixels() {}
};

} // namespace kiln
