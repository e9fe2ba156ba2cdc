// The halftone preview of an 8-bit layer: its tiles screened into 1-bit
// tiles of the same grid.
#include "image/CHalftoneData.h"

#include <algorithm>
#include <cstring>

#include "image/CImage1.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageClip.h"
#include "util/NRECT.h"

namespace kiln {

// Works in whole tiles: a rectangle of one pixel still has its complete tile screened again.
void CHalftoneData::ScreenRect(
    CImageTile1& preview, const CImageTile8& source, int32_t x, int32_t y, int32_t w, int32_t h) const
{
    constexpr int32_t side = CImageTile1::kTileSide;
    constexpr int32_t rowBytes = CImageTile1::kPieceBytes;
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(preview.Width(), preview.Height(), r))
        return;
    // The last covered pixel, not the one after it, picks the last tile, so a rectangle ending on
    // a tile edge leaves the next tile alone.
    const int32_t c1 = std::min((r.x + r.width - 1) / side, source.TilesAcross() - 1);
    const int32_t r1 = std::min((r.y + r.height - 1) / side, source.TilesDown() - 1);
    uint8_t bits[side * rowBytes];
    for (int32_t tr = r.y / side; tr <= r1; ++tr) {
        for (int32_t tc = r.x / side; tc <= c1; ++tc) {
            const CImage8* grey = source.FindTile(tc, tr);
            // An absent grey tile also drops its preview tile, or the old dots would stay.
            if (!grey) {
                preview.FreeTile(tc, tr);
                continue;
            }
            // Pixels past the layer's edge stay clear.
            const int32_t x0 = side * tc, y0 = side * tr;
            const int32_t cols = std::min(side, preview.Width() - x0);
            const int32_t rows = std::min(side, preview.Height() - y0);
            // The loop below only sets bits, so the previous tile's must go first.
            std::memset(bits, 0, sizeof bits);
            uint8_t any = 0;
            for (int32_t v = 0; v < rows; ++v) {
                const uint8_t* values = grey->Data() + static_cast<size_t>(v) * side;
                uint8_t* out = bits + v * rowBytes;
                for (int32_t u = 0; u < cols; ++u) {
                    // Image coordinates, not tile ones, reach the test, so its result does not
                    // depend on where tiles begin. Column u = 10 lands in byte 1, bit 2.
                    if (TestPixel(x0 + u, y0 + v, values[u]))
                        out[u >> 3] = static_cast<uint8_t>(out[u >> 3] | 1u << (u & 7));
                }
                for (int32_t i = 0; i < rowBytes; ++i)
                    any |= out[i];
            }
            // A blank result allocates no tile, but an existing one must still be overwritten to
            // lose its old dots.
            if (!any && !preview.FindTile(tc, tr))
                continue;
            CImage1* tile = preview.GetTile(tc, tr);
            if (!tile)
                continue;
            for (int32_t v = 0; v < side; ++v)
                std::memcpy(tile->RowPtr(v), bits + v * rowBytes, rowBytes);
        }
    }
}

} // namespace kiln
