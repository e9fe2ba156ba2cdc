#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/NRECT.h"

namespace kiln {

class CDither;

// A gradient between two layer points: each pixel gets a step t, 0 at the
// start (the foreground) and 255 at the end (the background, or the
// foreground faded out).
struct TGradientParam {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The layer's offset: where on the page the selection is read.
    int32_t ofsx = 0, ofsy = 0;
    uint8_t shape = 0; // 0 linear, 1 radial, 2 radial from the outside in
    uint8_t repeat = 0; // 0 clamp, 1 repeat, 2 mirror
    uint8_t colours = 0; // 0 foreground to background, 1 foreground only
    // Only pixels of existing tiles change, and 32-bit alpha stays.
    bool keepAlpha = false;
};

// The step of every pixel. Linear: the position along the segment in
// steps of 1/256 of its length, from a fixed-point sum fine enough for a
// drag across the largest page; radial: from the squared distance (clamp)
// or the distance to the start over the segment's length.
class CGradientRamp {
public:
    explicit CGradientRamp(const TGradientParam& param);
    // False when the two points coincide: there is no gradient.
    bool Valid() const { return m_l2 != 0; }
    // out[i] = t of pixel (x + i, y).
    void Row(int32_t x, int32_t y, int32_t n, uint8_t* out) const;

private:
    uint8_t m_shape, m_repeat;
    int32_t m_x0, m_y0;
    int64_t m_l2;
    double m_length = 0.0;
    // 256 x the position along the segment, scaled by 2^24.
    int64_t m_a = 0, m_b = 0, m_c = 0;
};

// The gradient painted into rect (layer pixels) of dest, weighted by the
// selection (read at the page position, 0 where it holds no tile; null for
// none). 32 bits take the colours, 8 and 1 bits the ink values (255 minus
// luminance); 1 bit sets each bit by the dither at layer coordinates where
// the selection reaches 128. False when the points coincide or progress
// asked to stop after a row (dest is then partly painted).
bool GradientFill32(CImageTile32& dest, const CImageTile8* selection, NRECT rect, const TGradientParam& param,
    uint32_t fore, uint32_t back, ProgressCallback progress);
bool GradientFill8(CImageTile8& dest, const CImageTile8* selection, NRECT rect, const TGradientParam& param,
    uint8_t foreInk, uint8_t backInk, ProgressCallback progress);
bool GradientFill1(CImageTile1& dest, const CImageTile8* selection, NRECT rect, const TGradientParam& param,
    uint8_t foreInk, uint8_t backInk, const CDither& dither, ProgressCallback progress);

} // namespace kiln
