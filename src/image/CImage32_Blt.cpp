/*
 * Copies 32-bit and 8-bit sources into the image and fills rectangles, single spans or the whole
 * buffer with a colour. The convenience calls only supply defaults and end in BltRect,
 * BltImage8Rect or FillRectInfo, where the clipping happens. Row operations receive the start of a
 * row plus a column offset, not a pointer to the first pixel touched. Fill skips the clip because
 * it covers the buffer exactly.
 */
#include "image/CImage32.h"

#include "image/CImage8.h"
#include "image/ImageClip.h"
#include "image/RowOps.h"
#include "image/TBltInfo32.h"
#include "image/TFillInfo32.h"
#include "util/NRECT.h"

// Blits and rectangle fills of the 32-bit image: each clips once, then hands
// whole rows to the row operations.

namespace kiln {

bool CImage32::BltRect(const TBltInfo32* info, int32_t dx, int32_t dy, const CImage32& source, int32_t sx, int32_t sy,
    int32_t w, int32_t h)
{
    // Source and destination rows can overlap inside one image, so this case takes a separate
    // path; info is passed on as it came, possibly null.
    if (&source == this)
        return BltWithinImage(*this, info, dx, dy, sx, sy, w, h);
    // A default record stands in for a null info. It must live until the row loop ends, since bi
    // may point at it.
    const TBltInfo32 plain;
    const TBltInfo32* bi = info ? info : &plain;
    return ForEachBltRow(source.width, source.height, width, height, TBltRect { sx, sy, w, h, dx, dy },
        [&](int32_t srcY, int32_t srcX, int32_t dstY, int32_t dstX, int32_t n) {
            BltSpan32(bi, source.At(0, srcY), srcX, At(0, dstY), dstX, n);
        });
}

bool CImage32::Blt(const TBltInfo32* info, int32_t dx, int32_t dy, const CImage32& source)
{
    return BltRect(info, dx, dy, source, 0, 0, source.width, source.height);
}

bool CImage32::CopyAt(int32_t dx, int32_t dy, const CImage32& source)
{
    return Blt(nullptr, dx, dy, source);
}

bool CImage32::CopyRectAt(int32_t dx, int32_t dy, const CImage32& source, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    return BltRect(nullptr, dx, dy, source, sx, sy, w, h);
}

bool CImage32::BltImage8Rect(
    const TBltInfo32* info, int32_t dx, int32_t dy, const CImage8& source, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    const TBltInfo32 plain;
    const TBltInfo32* bi = info ? info : &plain;
    return ForEachBltRow(source.width, source.height, width, height, TBltRect { sx, sy, w, h, dx, dy },
        [&](int32_t srcY, int32_t srcX, int32_t dstY, int32_t dstX, int32_t n) {
            BltSpan8To32(bi, source.PixelPtr(0, srcY), srcX, At(0, dstY), dstX, n);
        });
}

bool CImage32::BltImage8(const TBltInfo32* info, int32_t dx, int32_t dy, const CImage8& source)
{
    return BltImage8Rect(info, dx, dy, source, 0, 0, source.width, source.height);
}

void CImage32::Fill(uint32_t v)
{
    // The buffer has no row padding: one span covers it (at most 32760^2
    // pixels, within the span's int count).
    TFillInfo32 info;
    info.color = v;
    FillSpan32(&info, m_pixels, 0, width * height);
}

bool CImage32::FillRectInfo(const TFillInfo32& info, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The clip rewrites r in place, so the loop must use r and not the arguments.
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(width, height, r))
        return false;
    for (int32_t j = r.y; j < r.y + r.height; ++j)
        FillSpan32(&info, At(0, j), r.x, r.width);
    return true;
}

bool CImage32::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    TFillInfo32 info;
    info.op = 0;
    info.color = colour;
    return FillRectInfo(info, x, y, w, h);
}

bool CImage32::BlendFillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, uint8_t opacity)
{
    TFillInfo32 info;
    // Op 1 goes with an opacity; FillRect uses op 0 and sets none.
    info.op = 1;
    info.opacity = opacity;
    info.color = colour;
    return FillRectInfo(info, x, y, w, h);
}

bool CImage32::BlendFill(uint32_t colour, uint8_t opacity)
{
    return BlendFillRect(0, 0, width, height, colour, opacity);
}

bool CImage32::FillSpanAA(double x0, double x1, int32_t y, uint32_t colour, uint8_t opacity)
{
    // The unsigned compare also rejects negative rows: -1 becomes 4294967295. Columns are not
    // checked here, so true means only that the row exists.
    if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(height))
        return false;
    TFillInfo32 info;
    info.color = colour;
    info.opacity = opacity;
    FillSpanAA32(&info, At(0, y), width, x0, x1);
    return true;
}

} // namespace kiln
