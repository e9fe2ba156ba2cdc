#pragma once
#include <cstdint>

#include "image/CMipmapTile.h"
#include "util/NRECT.h"

namespace kiln {

class CImage32;
class CImage8;

// Layer thumbnails drawn from a layer's reduction chain: the part of the
// thumbnail that the base rectangle (x, y, w, h) maps onto is redrawn by
// area average. A thumbnail narrower than the quarter-size level is drawn
// from that level (the rectangle divided by 4), which reads a sixteenth of
// the pixels; a wider one from the base. A 1-bit chain gives coverage.
// False, nothing drawn, without a base or for an empty rectangle.
bool RenderChainThumbnailRect(
    const CMangaMipmap32& chain, CImage32& thumbnail, int32_t x, int32_t y, int32_t w, int32_t h);
bool RenderChainThumbnailRect(
    const CMangaMipmap8& chain, CImage8& thumbnail, int32_t x, int32_t y, int32_t w, int32_t h);
bool RenderChainThumbnailRect(
    const CMangaMipmap1& chain, CImage8& thumbnail, int32_t x, int32_t y, int32_t w, int32_t h);

// The thumbnail pixels RenderChainThumbnailRect redraws for the base
// rectangle (x, y, w, h) when it draws from a level 2 of levelW x levelH:
// out, clipped to the thumbnail; false when it draws nothing.
bool Level2ThumbnailTarget(int32_t levelW, int32_t levelH, int32_t thumbnailW, int32_t thumbnailH, int32_t x, int32_t y,
    int32_t w, int32_t h, NRECT& out);

// The chain level a thumbnail of that width is drawn from: 2 or 0 (base).
template <class Chain> int ThumbnailSourceLevel(const Chain& chain, int32_t thumbnailWidth)
{
    return thumbnailWidth < chain.HeldLevel(2)->Width() ? 2 : 0;
}

} // namespace kiln
