#include "image/TextureSampling.h"

#include "image/CImage32.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

// p mod size, with the cheap comparison first: most positions of a
// drawing lie inside the tile already.
inline int32_t Wrap(int64_t p, int32_t size)
{
    if (p >= 0 && p < size)
        return static_cast<int32_t>(p);
    return static_cast<int32_t>(PositiveModulo64(p, size));
}

} // namespace

uint32_t SampleWrapBilinear32(const CImage32& image, int64_t X, int64_t Y)
{
    const int32_t w = image.width;
    const int32_t h = image.height;
    if (w < 1 || h < 1)
        return 0;
    const int32_t x0 = Wrap(X >> 16, w);
    const int32_t y0 = Wrap(Y >> 16, h);
    const int32_t xs[2] = { x0, x0 + 1 == w ? 0 : x0 + 1 };
    const int32_t ys[2] = { y0, y0 + 1 == h ? 0 : y0 + 1 };
    const uint32_t* texels = image.Data();
    uint32_t c[4];
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i)
            c[j * 2 + i] = texels[static_cast<size_t>(ys[j]) * w + xs[i]];
    }
    return MixBilinear32(c, static_cast<uint32_t>((X >> 8) & 255), static_cast<uint32_t>((Y >> 8) & 255));
}

uint32_t MixBilinear32(const uint32_t c[4], uint32_t fx, uint32_t fy)
{
    // Four equal pixels mix to themselves: flat areas skip the arithmetic.
    if (c[0] == c[1] && c[0] == c[2] && c[0] == c[3])
        return (c[0] >> 24) != 0 ? c[0] : 0;
    uint32_t weight[4];
    weight[0] = ((256 - fx) * (255 - fy)) >> 8;
    weight[1] = ((fx + 1) * (255 - fy)) >> 8;
    weight[2] = ((256 - fx) * fy) >> 8;
    weight[3] = 255 - weight[0] - weight[1] - weight[2];
    // Opaque texels: the alpha weights sum to 255 * 255, so the division
    // is by a constant.
    if ((c[0] & c[1] & c[2] & c[3]) >= 0xFF000000u) {
        uint32_t result = 0xFF000000u;
        for (int k = 0; k < 24; k += 8) {
            uint32_t sum = 0;
            for (int n = 0; n < 4; ++n)
                sum += ((c[n] >> k) & 255) * weight[n];
            result |= (sum / 255) << k;
        }
        return result;
    }
    // Each texel counts by its alpha times its weight: the alpha sum stays
    // below 255 * 255 and each colour sum below 255 times that, so 32 bits
    // hold them and the divisions stay narrow.
    uint32_t sumA = 0;
    uint32_t sum[3] = { 0, 0, 0 };
    for (int n = 0; n < 4; ++n) {
        const uint32_t a = (c[n] >> 24) * weight[n];
        sumA += a;
        for (int k = 0; k < 3; ++k)
            sum[k] += ((c[n] >> (8 * k)) & 255) * a;
    }
    if (sumA == 0)
        return 0;
    uint32_t result = (sumA / 255) << 24;
    for (int k = 0; k < 3; ++k)
        result |= (sum[k] / sumA) << (8 * k);
    return result;
}

uint32_t SampleWrapNearest32(const CImage32& image, int64_t X, int64_t Y)
{
    if (image.width < 1 || image.height < 1)
        return 0;
    const int32_t x = Wrap(X >> 16, image.width);
    const int32_t y = Wrap(Y >> 16, image.height);
    return image.Data()[static_cast<size_t>(y) * image.width + x];
}

} // namespace kiln
