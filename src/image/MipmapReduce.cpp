#include "image/MipmapReduce.h"

#include <cstring>

#include "image/BitRows.h"
#include "image/PixelKernels.h"
#include "image/RowOpsIsa.h"

namespace kiln {

namespace {

constexpr int32_t kBlock = 32;

// Fixed-length blocks: the -O2 vectoriser takes loops whose trip count it
// knows.
bool AllClear(const uint32_t* r0, const uint32_t* r1)
{
    uint32_t acc = 0;
    for (int32_t i = 0; i < 2 * kBlock; ++i)
        acc |= r0[i] | r1[i];
    return (acc >> 24) == 0;
}

bool AllOpaque(const uint32_t* r0, const uint32_t* r1)
{
    uint32_t acc = 0xffffffffu;
    for (int32_t i = 0; i < 2 * kBlock; ++i)
        acc &= r0[i] & r1[i];
    return (acc >> 24) == 0xffu;
}

inline int32_t Channel(uint32_t v, int shift)
{
    return static_cast<int32_t>((v >> shift) & 0xffu);
}

// The truncated quotient n / d for 0 <= n <= 255 d and 1 <= d <= 1020, from
// one reciprocal shared by the three channels. The fraction of n / d is 0
// or at least 1 / d, so (n + 1/2) / d lies at least 1 / (2d) >= 1 / 2040
// inside the quotient's unit; single precision puts it off by at most
// 256 x 2^-23 ~ 3e-5, which never crosses that margin, so truncating it
// gives the integer quotient. Unlike integer division this vectorises, and
// one division serves three quotients.
inline int32_t Quotient(int32_t n, float inverse)
{
    return static_cast<int32_t>((static_cast<float>(n) + 0.5f) * inverse);
}

// The weighted mean: every numerator is below 2^18 and every divisor at
// most 1020.
void MixedBlock(const uint32_t* __restrict r0, const uint32_t* __restrict r1, uint32_t* __restrict out)
{
    for (int32_t u = 0; u < kBlock; ++u) {
        const uint32_t p0 = r0[2 * u], p1 = r0[2 * u + 1], p2 = r1[2 * u], p3 = r1[2 * u + 1];
        const int32_t a0 = static_cast<int32_t>(p0 >> 24), a1 = static_cast<int32_t>(p1 >> 24);
        const int32_t a2 = static_cast<int32_t>(p2 >> 24), a3 = static_cast<int32_t>(p3 >> 24);
        const int32_t s = a0 + a1 + a2 + a3;
        // A clear block has all sums 0; any divisor gives 0 then.
        const float inverse = 1.0f / static_cast<float>(s | (s == 0));
        const int32_t b = a0 * Channel(p0, 0) + a1 * Channel(p1, 0) + a2 * Channel(p2, 0) + a3 * Channel(p3, 0);
        const int32_t g = a0 * Channel(p0, 8) + a1 * Channel(p1, 8) + a2 * Channel(p2, 8) + a3 * Channel(p3, 8);
        const int32_t r = a0 * Channel(p0, 16) + a1 * Channel(p1, 16) + a2 * Channel(p2, 16) + a3 * Channel(p3, 16);
        const int32_t qb = Quotient(b, inverse);
        const int32_t qg = Quotient(g, inverse);
        const int32_t qr = Quotient(r, inverse);
        out[u] = static_cast<uint32_t>((s >> 2) << 24 | qr << 16 | qg << 8 | qb);
    }
}

// With every alpha 255 the weighted mean is the plain mean of each channel:
// sums of four bytes fit 16-bit lanes, two channels per word.
void OpaqueBlock(const uint32_t* __restrict r0, const uint32_t* __restrict r1, uint32_t* __restrict out)
{
    constexpr uint32_t kEven = 0x00ff00ffu;
    for (int32_t u = 0; u < kBlock; ++u) {
        const uint32_t p0 = r0[2 * u], p1 = r0[2 * u + 1], p2 = r1[2 * u], p3 = r1[2 * u + 1];
        const uint32_t lo = (p0 & kEven) + (p1 & kEven) + (p2 & kEven) + (p3 & kEven);
        const uint32_t hi = ((p0 >> 8) & kEven) + ((p1 >> 8) & kEven) + ((p2 >> 8) & kEven) + ((p3 >> 8) & kEven);
        out[u] = ((lo >> 2) & kEven) | ((hi >> 2) & kEven) << 8;
    }
}

inline void ReduceRows32Body(const uint32_t* r0, const uint32_t* r1, uint32_t* out, int32_t n)
{
    int32_t u = 0;
    for (; u + kBlock <= n; u += kBlock) {
        // Clear and opaque runs, common on a layer, skip the division.
        if (AllClear(r0 + 2 * u, r1 + 2 * u))
            std::memset(out + u, 0, kBlock * sizeof(uint32_t));
        else if (AllOpaque(r0 + 2 * u, r1 + 2 * u))
            OpaqueBlock(r0 + 2 * u, r1 + 2 * u, out + u);
        else
            MixedBlock(r0 + 2 * u, r1 + 2 * u, out + u);
    }
    const int32_t stride = static_cast<int32_t>(r1 - r0);
    for (; u < n; ++u)
        out[u] = AverageRgba2x2(r0 + 2 * u, stride);
}

// The same code built for the baseline and, where the processor has it,
// for AVX2 (twice the lanes), chosen as the row operations choose.
[[gnu::flatten]] void ReduceRows32Baseline(const uint32_t* r0, const uint32_t* r1, uint32_t* out, int32_t n)
{
    ReduceRows32Body(r0, r1, out, n);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::flatten, gnu::target("avx2")]] void ReduceRows32Avx2(
    const uint32_t* r0, const uint32_t* r1, uint32_t* out, int32_t n)
{
    ReduceRows32Body(r0, r1, out, n);
}
#endif

} // namespace

void ReduceRows32(const uint32_t* r0, const uint32_t* r1, uint32_t* out, int32_t n)
{
#if defined(__x86_64__) || defined(__i386__)
    if (RowOpsUseAvx2()) {
        ReduceRows32Avx2(r0, r1, out, n);
        return;
    }
#endif
    ReduceRows32Baseline(r0, r1, out, n);
}

void ReduceRows8(const uint8_t* r0, const uint8_t* r1, uint8_t* out, int32_t n)
{
    int32_t u = 0;
    for (; u + kBlock <= n; u += kBlock) {
        // Pixel pairs as 16-bit words (low byte first), so the loop reads
        // contiguous lanes.
        uint16_t a[kBlock], b[kBlock];
        uint8_t o[kBlock];
        std::memcpy(a, r0 + 2 * u, sizeof a);
        std::memcpy(b, r1 + 2 * u, sizeof b);
        for (int32_t i = 0; i < kBlock; ++i)
            o[i] = static_cast<uint8_t>(((a[i] & 0xff) + (a[i] >> 8) + (b[i] & 0xff) + (b[i] >> 8)) >> 2);
        std::memcpy(out + u, o, sizeof o);
    }
    for (; u < n; ++u)
        out[u] = AverageGray2x2(r0 + 2 * u, static_cast<int>(r1 - r0));
}

void ReduceRows1To8(const uint8_t* r0, const uint8_t* r1, uint8_t* out, int32_t n)
{
    // Four set pixels give 255, not 256: the count 4 maps to 4 * 64 - 1.
    static constexpr uint8_t kCoverage[5] = { 0, 64, 128, 192, 255 };
    const int32_t* table = GetBitMaskTable();
    for (int32_t i = 0; i < n / 4; ++i) {
        const uint8_t a = r0[i], b = r1[i];
        if ((a | b) == 0) {
            std::memset(out + 4 * i, 0, 4);
            continue;
        }
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t set = table[kBitCount2 + ((a >> (2 * k)) & 3)] + table[kBitCount2 + ((b >> (2 * k)) & 3)];
            out[4 * i + k] = kCoverage[set];
        }
    }
}

} // namespace kiln
