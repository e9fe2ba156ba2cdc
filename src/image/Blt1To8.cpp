/*
 * Unpacks a 1-bit image into one byte per pixel; the whole-image form passes its full size to the
 * rectangle form, which supplies the per-row work to ForEachBltRow.
 */
#include "image/Blt1To8.h"

#include "image/CImage1.h"
#include "image/CImage8.h"
#include "image/ImageClip.h"
#include "image/TBltInfo8.h"

namespace kiln {

bool Blt1To8Rect(const TBltInfo8& info, CImage8& dest, int32_t dx, int32_t dy, const CImage1& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h)
{
    const TBltRect rect { sx, sy, w, h, dx, dy };
    return ForEachBltRow(source.width, source.height, dest.width, dest.height, rect,
        [&](int32_t srcY, int32_t srcX, int32_t dstY, int32_t dstX, int32_t count) {
            // Tested per row, so the result still reports the clipping alone, whatever the op.
            if (info.op != BltOp::Copy)
                return;
            uint8_t* out = dest.Data() + static_cast<size_t>(dstY) * dest.width + dstX;
            const uint8_t* bits = source.RowPtr(srcY);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t px = srcX + i;
                // The lowest bit is the leftmost pixel: px 10 reads bit 2 of byte 1, so a span may
                // start mid-byte.
                out[i] = ((bits[px >> 3] >> (px & 7)) & 1) ? 255 : 0;
            }
        });
}

bool Blt1To8(const TBltInfo8& info, CImage8& dest, int32_t dx, int32_t dy, const CImage1& source)
{
    return Blt1To8Rect(info, dest, dx, dy, source, 0, 0, source.width, source.height);
}

} // namespace kiln
