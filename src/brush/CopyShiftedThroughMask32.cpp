/*
 * Blends a shifted copy of the source into a rectangle of the destination, with the mask giving
 * the strength at each pixel.
 */
#include "brush/DabKernels.h"

#include "brush/DabGeometry.h"

namespace kiln {

using dab_detail::PixelAt64;

void CopyShiftedThroughMask32(CImageTile32& destination, const CImageTile32& source, int32_t x, int32_t y,
    int32_t width, int32_t height, const CImageTile8& mask, int32_t sourceShiftX, int32_t sourceShiftY,
    int32_t maskOffsetX, int32_t maskOffsetY)
{
    NRECT r(x, y, width, height);
    if (!ClipRectToImage(destination.Width(), destination.Height(), r))
        return;
    for (int64_t py = r.y; py < r.y + r.height; ++py) {
        for (int64_t px = r.x; px < r.x + r.width; ++px) {
            // Positions are summed in 64 bits because a pixel plus its offset can pass the 32-bit
            // range; outside the mask the value is 0, so the destination stays as it was.
            const uint8_t m = PixelAt64(mask, px + maskOffsetX, py + maskOffsetY);
            if (m != 0)
                destination.BlendPixel(static_cast<int32_t>(px), static_cast<int32_t>(py),
                    PixelAt64(source, px + sourceShiftX, py + sourceShiftY), m);
        }
    }
}

} // namespace kiln
