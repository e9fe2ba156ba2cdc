#include "image/TextureSampling.h"

#include "image/CImage32.h"
#include "image/ClampedTrunc.h"

namespace kiln {

uint32_t SampleWrapBilinear32(const CImage32& image, int64_t X, int64_t Y)
{
    const int32_t w = image.width;
    const int32_t h = image.height;
    if (w < 1 || h < 1)
        return 0;
    const int64_t fx = (X >> 8) & 255;
    const int64_t fy = (Y >> 8) & 255;
    int64_t weight[4];
    weight[0] = ((256 - fx) * (255 - fy)) >> 8;
    weight[1] = ((fx + 1) * (255 - fy)) >> 8;
    weight[2] = ((256 - fx) * fy) >> 8;
    weight[3] = 255 - weight[0] - weight[1] - weight[2];
    const int64_t px = X >> 16;
    const int64_t py = Y >> 16;
    int64_t sumA = 0;
    int64_t sum[3] = { 0, 0, 0 };
    for (int j = 0; j < 2; ++j) {
        const auto* row = image.Data() + PositiveModulo64(py + j, h) * w;
        for (int i = 0; i < 2; ++i) {
            const uint32_t c = row[PositiveModulo64(px + i, w)];
            const int64_t a = static_cast<int64_t>(c >> 24) * weight[j * 2 + i];
            sumA += a;
            for (int k = 0; k < 3; ++k)
                sum[k] += static_cast<int64_t>((c >> (8 * k)) & 255) * a;
        }
    }
    if (sumA == 0)
        return 0;
    uint32_t result = static_cast<uint32_t>(sumA / 255) << 24;
    for (int k = 0; k < 3; ++k)
        result |= static_cast<uint32_t>(sum[k] / sumA) << (8 * k);
    return result;
}

uint32_t SampleWrapNearest32(const CImage32& image, int64_t X, int64_t Y)
{
    if (image.width < 1 || image.height < 1)
        return 0;
    const int64_t x = PositiveModulo64(X >> 16, image.width);
    const int64_t y = PositiveModulo64(Y >> 16, image.height);
    return image.Data()[y * image.width + x];
}

} // namespace kiln
