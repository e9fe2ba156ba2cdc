/*
 * Averages 2 x 2 pixel blocks to one pixel, truncating.
 */
#include "image/PixelKernels.h"

namespace kiln {

uint32_t AverageRgba2x2(const uint32_t* p, int stride)
{
    const uint32_t px[4] = { p[0], p[1], p[stride], p[stride + 1] };
    uint32_t e = 0;
    for (uint32_t v : px)
        e += v >> 24;
    if (e == 0)
        return 0;
    // Alphas 255, 0, 0, 0 give e = 255: the output alpha is 63, while dividing by e keeps the
    // covered pixel's colour undimmed.
    uint32_t out = (e >> 2) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sum = 0;
        for (uint32_t v : px)
            sum += (v >> 24) * ((v >> shift) & 0xffu);
        out |= (sum / e) << shift;
    }
    return out;
}

uint8_t AverageGray2x2(const uint8_t* p, int stride)
{
    return static_cast<uint8_t>((p[0] + p[1] + p[stride] + p[stride + 1]) >> 2);
}

} // namespace kiln
