#include "image/MipmapReduce.h"

#include "image/BitRows.h"
#include "image/PixelKernels.h"

namespace kiln {

namespace {

constexpr int32_t kBlock = 32;

// Whether all 2n source pixels of the block are fully opaque.
bool AllOpaque(const uint32_t* r0, const uint32_t* r1, int32_t n)
{
    uint32_t acc = 0xffffffffu;
    for (int32_t i = 0; i < 2 * n; ++i)
        acc &= r0[i] & r1[i];
    return (acc >> 24) == 0xffu;
}

bool AllClear(const uint32_t* r0, const uint32_t* r1, int32_t n)
{
    uint32_t acc = 0;
    for (int32_t i = 0; i < 2 * n; ++i)
        acc |= (r0[i] | r1[i]) & 0xff000000u;
    return acc == 0;
}

// With every alpha 255 the weighted mean is the plain mean of each byte.
void OpaqueBlock(const uint32_t* r0, const uint32_t* r1, uint32_t* out, int32_t n)
{
    const uint8_t* a = reinterpret_cast<const uint8_t*>(r0);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(r1);
    uint8_t* o = reinterpret_cast<uint8_t*>(out);
    for (int32_t u = 0; u < n; ++u) {
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t i = 8 * u + k;
            o[4 * u + k] = static_cast<uint8_t>((a[i] + a[i + 4] + b[i] + b[i + 4]) >> 2);
        }
    }
}

} // namespace

void ReduceRows32(const uint32_t* r0, const uint32_t* r1, uint32_t* out, int32_t n)
{
    // Layers are mostly clear or opaque: whole runs of either take one
    // vectorised pass; mixed runs go pixel by pixel through the kernel.
    const int32_t stride = static_cast<int32_t>(r1 - r0);
    for (int32_t u0 = 0; u0 < n; u0 += kBlock) {
        const int32_t m = n - u0 < kBlock ? n - u0 : kBlock;
        const uint32_t* a = r0 + 2 * u0;
        const uint32_t* b = r1 + 2 * u0;
        uint32_t* o = out + u0;
        if (AllClear(a, b, m)) {
            for (int32_t u = 0; u < m; ++u)
                o[u] = 0;
        } else if (AllOpaque(a, b, m)) {
            OpaqueBlock(a, b, o, m);
        } else {
            for (int32_t u = 0; u < m; ++u)
                o[u] = AverageRgba2x2(a + 2 * u, stride);
        }
    }
}

void ReduceRows8(const uint8_t* r0, const uint8_t* r1, uint8_t* out, int32_t n)
{
    for (int32_t u = 0; u < n; ++u)
        out[u] = static_cast<uint8_t>((r0[2 * u] + r0[2 * u + 1] + r1[2 * u] + r1[2 * u + 1]) >> 2);
}

void ReduceRows1To8(const uint8_t* r0, const uint8_t* r1, uint8_t* out, int32_t n)
{
    static constexpr uint8_t kCoverage[5] = { 0, 64, 128, 192, 255 };
    const int32_t* table = GetBitMaskTable();
    for (int32_t i = 0; i < n / 4; ++i) {
        const uint8_t a = r0[i], b = r1[i];
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t set = table[kBitCount2 + ((a >> (2 * k)) & 3)] + table[kBitCount2 + ((b >> (2 * k)) & 3)];
            out[4 * i + k] = kCoverage[set];
        }
    }
}

} // namespace kiln
