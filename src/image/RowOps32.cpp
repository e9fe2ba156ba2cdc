#include "image/RowOps.h"

#include <cstring>

#include "image/PixelKernels.h"
#include "image/RowBlocks.h"
#include "image/RowOps32Builds.h"
#include "image/RowOpsIsa.h"
#include "image/TBltInfo32.h"

namespace kiln {

namespace {

using namespace row_blocks;

// Runs a block kernel over the unscaled rows.
struct Unscaled {
    const uint32_t* src;
    uint32_t* dst;
    int32_t count;
    template <typename Block> void operator()(Block block) const { RunBlocks(src, dst, count, block); }
};

// Runs a block kernel over the samples of a scaled source row.
struct Scaled {
    const uint32_t* src;
    int32_t pos, step;
    uint32_t* dst;
    int32_t count;
    template <typename Block> void operator()(Block block) const { RunBlocksScaled(src, pos, step, dst, count, block); }
};

// Applies a per-pixel kernel to every pixel of a block.
template <typename Kernel> auto EachPixel(Kernel kernel)
{
    return [kernel](const uint32_t* s, uint32_t* d) {
        for (int32_t j = 0; j < kRowBlock; ++j)
            kernel(s[j], d[j]);
    };
}

// Inverse without destination alpha: each channel moves towards its inverse
// by the source's inverse weighted by sA and a (exactly at full weight).
void InversePixel(uint32_t s, uint32_t& d, int a)
{
    const int sA = static_cast<int>(s >> 24);
    if (sA == 0)
        return;
    const bool full = sA == 255 && a == 255;
    const int k = (((sA + 1) * a) >> 8) + 1;
    uint32_t out = d & kAlpha;
    for (int shift = 0; shift < 24; shift += 8) {
        const int sc = static_cast<int>((s >> shift) & 255);
        const int dc = static_cast<int>((d >> shift) & 255);
        const int w = full ? 255 - sc : ((255 - sc) * k) >> 8;
        out |= static_cast<uint32_t>(dc + (255 - 2 * dc) * w / 255) << shift;
    }
    d = out;
}

// MultiplyWhiteKey: the white-keyed multiply; the scaled form also clears
// the alpha of every pixel it changes.
void MultiplyWhiteKeyPixel(uint32_t s, uint32_t& d, int a, bool clearAlpha)
{
    if ((s & kRgb) == kRgb)
        return;
    MultiplyRgbConst(&d, &s, a);
    if (clearAlpha)
        d &= kRgb;
}

// The scaled Blend: c = s + 2 * floor((d - s) * 128 * (255 - a) / 65536),
// clamped; the whole pixel, alpha sA included, is written.
void ScaledBlendPixel(uint32_t s, uint32_t& d, int a)
{
    uint32_t out = s & kAlpha;
    for (int shift = 0; shift < 24; shift += 8) {
        const int sc = static_cast<int>((s >> shift) & 255);
        const int dc = static_cast<int>((d >> shift) & 255);
        const int c = sc + 2 * (((dc - sc) * (128 * (255 - a))) >> 16);
        out |= static_cast<uint32_t>(c < 0 ? 0 : (c > 255 ? 255 : c)) << shift;
    }
    d = out;
}

// What a run of source pixels holds: the alphas plus one ORed together give
// 1 when every pixel is clear and 256 when every one is solid (anything else
// is a mix). One OR per pixel and one horizontal reduction: the tests, not
// the mix, are most of the cost on line art.
enum : uint32_t { kAllClear = 1, kAllSolid = 256 };

// The summaries of a block's two halves from a single reduction: the first
// half's in the low 16 bits, the second's in the high 16. Their OR tells the
// block; the halves let the baseline build pass over a clear or solid half.
inline uint32_t HalfSummaries(const uint32_t* __restrict s)
{
    constexpr int32_t half = kRowBlock / 2;
    uint32_t seen = 0;
#pragma GCC unroll 8
    for (int32_t j = 0; j < half; ++j)
        seen |= ((s[j] >> 24) + 1) | ((s[j + half] >> 24) + 1) << 16;
    return seen;
}

// The unscaled NormalAlpha over n pixels of an opaque base: clear sources
// keep it, solid ones at full opacity replace it, the rest mix.
template <int32_t n> void OntoOpaque(const uint32_t* __restrict s, uint32_t* __restrict d, int a, uint32_t seen)
{
    if (seen == kAllClear)
        return;
    if (seen == kAllSolid && a == 255) {
        std::memcpy(d, s, sizeof(uint32_t) * n);
        return;
    }
    if (a == 255)
        OpaqueMix<n>(
            s, [s](int32_t j) { return s[j] >> 24; }, d);
    else
        OpaqueMix<n>(
            s, [s, a](int32_t j) { return MulDiv255(static_cast<uint32_t>(a), s[j] >> 24); }, d);
}

// The mix of NormalAlpha onto an opaque base pixel, by the weights t, for
// a block with some opaque and some other base pixels: (s t + d (255 - t))
// / 255, or BlendPixel's (s (t + 1) + d (255 - t)) >> 8 scaled.
void OpaqueBaseMix(const uint32_t* __restrict s, const uint32_t* __restrict d, const uint16_t* __restrict t,
    uint32_t* __restrict opaque, bool scaled)
{
    uint32_t spread[kRowBlock];
    SpreadWeights(t, spread);
    const uint8_t* sb = reinterpret_cast<const uint8_t*>(s);
    const uint8_t* db = reinterpret_cast<const uint8_t*>(d);
    const uint8_t* tb = reinterpret_cast<const uint8_t*>(spread);
    uint8_t* ob = reinterpret_cast<uint8_t*>(opaque);
    if (scaled) {
        for (int32_t j = 0; j < 4 * kRowBlock; ++j) {
            const uint16_t w = tb[j];
            ob[j] = static_cast<uint8_t>(static_cast<uint16_t>(sb[j] * (w + 1) + db[j] * (255 - w)) >> 8);
        }
    } else {
        for (int32_t j = 0; j < 4 * kRowBlock; ++j) {
            const uint16_t w = tb[j];
            ob[j] = static_cast<uint8_t>(static_cast<uint16_t>(sb[j] * w + db[j] * (255 - w)) / 255);
        }
    }
}

// The short paths of NormalAlpha over a block, which line art takes: a
// block of clear pixels changes nothing, a solid block at full opacity is a
// copy whatever lies below, an opaque base mixes by the plain rule, and
// clear and solid sources alone are kept or copied. True when one of them
// did the block.
template <ERowOps32Build build>
bool NormalAlphaShortPaths(const uint32_t* __restrict s, uint32_t* __restrict d, int a, bool scaled)
{
    constexpr bool wide = build != ERowOps32Build::kBaseline;
    constexpr int32_t half = kRowBlock / 2;
    const uint32_t halves = HalfSummaries(s);
    const uint32_t first = halves & 0xffff, second = halves >> 16;
    const uint32_t seen = first | second;
    if (seen == kAllClear)
        return true;
    if (seen == kAllSolid && a == 255) {
        std::memcpy(d, s, sizeof(uint32_t) * kRowBlock);
        return true;
    }
    // On a wholly opaque block (the page under its layers) every pixel takes
    // the plain mix, the two ends included.
    uint32_t baseAlpha = kAlpha;
#pragma GCC unroll 8
    for (int32_t j = 0; j < kRowBlock; ++j)
        baseAlpha &= d[j];
    if (!scaled && baseAlpha == kAlpha) {
        // The AVX2 build mixes a whole block in a few wide steps; the
        // baseline build, at half the width, measured faster passing over
        // the clear and solid halves of a mixed block (the edges of line
        // art).
        if constexpr (wide) {
            OntoOpaque<kRowBlock>(s, d, a, seen);
        } else {
            OntoOpaque<half>(s, d, a, first);
            OntoOpaque<half>(s + half, d + half, a, second);
        }
        return true;
    }
    // Clear and solid sources alone, at full opacity (the inside of line
    // art over a layer): each pixel is kept or replaced, whatever lies
    // below. Any other alpha sets one of the low bits of the summary.
    if ((seen & 0xfe) == 0 && a == 255) {
        for (int32_t j = 0; j < kRowBlock; ++j)
            d[j] = Select(Mask((s[j] >> 24) == 255), s[j], d[j]);
        return true;
    }
    return false;
}

// NormalAlpha over a block. dA = 0 takes the source (alpha weighted by a),
// an opaque base mixes exactly (unscaled) or by BlendPixel (scaled), any
// other base composites with BlendOver.
template <ERowOps32Build build>
void NormalAlphaBlock(const uint32_t* __restrict s, uint32_t* __restrict d, int a, bool scaled)
{
    // A soft first source pixel over a base pixel that is not opaque rules
    // every short path out (the block is neither clear, nor solid, nor
    // opaque below), so a soft stroke over a layer does not pay for their
    // two summaries, which took about an eighth of its time.
    const bool softOverTranslucent = (s[0] >> 24) - 1 < 254 && (d[0] >> 24) != 255;
    if (!softOverTranslucent && NormalAlphaShortPaths<build>(s, d, a, scaled))
        return;
    // The AVX-512 build keeps a whole pixel in 32-bit lanes, 16 to a
    // vector: one pass then makes every pixel's result, whatever lies below
    // it. The narrower builds measured no faster that way (slower below
    // full opacity) and split the block by base.
    const uint32_t ua = static_cast<uint32_t>(a);
    if constexpr (build == ERowOps32Build::kAvx512) {
        if (scaled && a == 255)
            NormalAlphaFused<kRowBlock, true, true>(s, d, 255);
        else if (scaled)
            NormalAlphaFused<kRowBlock, false, true>(s, d, ua);
        else if (a == 255)
            NormalAlphaFused<kRowBlock, true, false>(s, d, 255);
        else
            NormalAlphaFused<kRowBlock, false, false>(s, d, ua);
        return;
    }
    uint16_t weight[kRowBlock];
    for (int32_t j = 0; j < kRowBlock; ++j)
        weight[j] = static_cast<uint16_t>(a);
    // Only a base that is neither clear nor opaque needs BlendOver, and
    // only an opaque one the mix: an opaque layer stack never needs the
    // first, a layer under a merge rarely the second.
    // The bases summed up as the sources are: an opaque one sets the bit
    // of 256, one neither clear nor opaque one of the bits below it but
    // the lowest.
    uint32_t bases = 0;
#pragma GCC unroll 8
    for (int32_t j = 0; j < kRowBlock; ++j)
        bases |= (d[j] >> 24) + 1;
    const uint32_t partial = bases & 0xfe, opaqueBase = bases & kAllSolid;
    uint32_t over[kRowBlock], opaque[kRowBlock];
    if (!scaled && !opaqueBase) {
        // Without an opaque base pixel BlendOver is the whole rule: a
        // clear source gives d back (den = 255 dA), a solid one at full
        // opacity s (wd = 0), and on a clear base it gives s with the
        // alpha a sA / 255 (den = sw), a clear source there keeping the
        // pixel (den = 0).
        BlendOverBlock(s, weight, d, over);
        std::memcpy(d, over, sizeof(over));
        return;
    }
    if (partial)
        BlendOverBlock(s, weight, d, over);
    else
        std::memcpy(over, d, sizeof(over));
    uint16_t t[kRowBlock];
    for (int32_t j = 0; j < kRowBlock; ++j)
        t[j] = MulDiv255(static_cast<uint32_t>(a), s[j] >> 24);
    if (opaqueBase)
        OpaqueBaseMix(s, d, t, opaque, scaled);
    else
        std::memcpy(opaque, d, sizeof(opaque));
    // The alpha a clear pixel takes: a * sA / 255, or (sA * (a + 1)) >> 8
    // in the scaled form.
    uint16_t clearAlpha[kRowBlock];
    if (scaled) {
        for (int32_t j = 0; j < kRowBlock; ++j)
            clearAlpha[j] = static_cast<uint16_t>(static_cast<uint16_t>(s[j] >> 24) * (ua + 1)) >> 8;
    } else {
        std::memcpy(clearAlpha, t, sizeof(t));
    }
    for (int32_t j = 0; j < kRowBlock; ++j) {
        const uint32_t sA = s[j] >> 24, dA = d[j] >> 24;
        // BlendPixel (scaled) leaves the pixel alone at t = 0.
        const uint32_t onOpaque = Select(Mask(scaled & (t[j] == 0)), d[j], (d[j] & kAlpha) | (opaque[j] & kRgb));
        uint32_t r = Select(Mask(dA == 255), onOpaque, over[j]);
        r = Select(Mask((sA == 255) & (ua == 255)), s[j], r);
        r = Select(Mask(dA == 0), (s[j] & kRgb) | static_cast<uint32_t>(clearAlpha[j]) << 24, r);
        d[j] = Select(Mask(sA == 0), d[j], r);
    }
}

// A block kernel fed with the weights t = a * sA / 255.
template <auto Kernel> auto AlphaWeighted(uint32_t a)
{
    return [a](const uint32_t* s, uint32_t* d) {
        uint16_t t[kRowBlock];
        for (int32_t j = 0; j < kRowBlock; ++j)
            t[j] = MulDiv255(a, s[j] >> 24);
        Kernel(s, t, d);
    };
}

// The codes shared by the unscaled and scaled transfers; `scaled` selects the
// few rules that differ between them.
template <ERowOps32Build build, typename Run> void Blt32(const TBltInfo32& info, bool scaled, const Run& run)
{
    const int a = info.opacity;
    const uint32_t ua = info.opacity;
    switch (info.op) {
    case BltOp::Blend:
        if (a == 0)
            return;
        if (scaled)
            run(EachPixel([a](uint32_t s, uint32_t& d) { a == 255 ? void(d = s) : ScaledBlendPixel(s, d, a); }));
        else
            run(EachPixel([a](uint32_t s, uint32_t& d) { BlendRgbConst(&d, &s, a); }));
        return;
    case BltOp::MultiplyWhiteKey:
        if (a == 0 && !scaled)
            return;
        run(EachPixel([a, scaled](uint32_t s, uint32_t& d) { MultiplyWhiteKeyPixel(s, d, a, scaled); }));
        return;
    case BltOp::Normal:
        if (a == 0)
            return;
        // At full opacity t = a * sA / 255 is sA itself.
        if (a == 255)
            run([](const uint32_t* s, uint32_t* d) { NormalOpaqueBlock(s, d); });
        else
            run(AlphaWeighted<NormalBlock>(ua));
        return;
    case BltOp::Multiply:
        if (a == 0)
            return;
        if (info.destHasAlpha && !scaled) {
            run(EachPixel([a](uint32_t s, uint32_t& d) {
                if (s >> 24)
                    MultiplyOverAlpha(&d, &s, a);
            }));
            return;
        }
        run(AlphaWeighted<MultiplyBlock>(ua));
        return;
    case BltOp::Add:
        if (a == 0)
            return;
        run(EachPixel([a](uint32_t s, uint32_t& d) { AddRgbAlpha(&d, &s, a); }));
        return;
    case BltOp::Erase:
    case BltOp::EraseInverse: {
        if (a == 0)
            return;
        const uint32_t flip = info.op == BltOp::EraseInverse ? 255 : 0;
        run([ua, flip](const uint32_t* s, uint32_t* d) {
            uint16_t k[kRowBlock];
            for (int32_t j = 0; j < kRowBlock; ++j)
                k[j] = MulDiv255(ua, (s[j] >> 24) ^ flip);
            EraseBlock(k, d);
        });
        return;
    }
    case BltOp::Inverse:
        if (a == 0)
            return;
        if (info.destHasAlpha && !scaled) {
            run(EachPixel([a](uint32_t s, uint32_t& d) {
                if (s >> 24)
                    InverseOverAlpha(&d, &s, a);
            }));
            return;
        }
        run(EachPixel([a](uint32_t s, uint32_t& d) { InversePixel(s, d, a); }));
        return;
    case BltOp::NormalAlpha:
        if (a == 0)
            return;
        run([a, scaled](const uint32_t* s, uint32_t* d) { NormalAlphaBlock<build>(s, d, a, scaled); });
        return;
    default:
        return;
    }
}

template <ERowOps32Build build>
void BltSpan32Body(const TBltInfo32* info, const uint32_t* src, int32_t sx, uint32_t* dst, int32_t dx, int32_t count)
{
    if (!info || !src || !dst || count < 1)
        return;
    src += sx;
    dst += dx;
    const int a = info->opacity;
    const Unscaled run { src, dst, count };
    switch (info->op) {
    case BltOp::Copy:
        std::memcpy(dst, src, sizeof(uint32_t) * static_cast<size_t>(count));
        return;
    case BltOp::And:
        run([](const uint32_t* s, uint32_t* d) {
            for (int32_t j = 0; j < kRowBlock; ++j)
                d[j] &= s[j];
        });
        return;
    case BltOp::Or:
        run([](const uint32_t* s, uint32_t* d) {
            for (int32_t j = 0; j < kRowBlock; ++j)
                d[j] |= s[j];
        });
        return;
    case BltOp::ColorKey: {
        if (a == 0)
            return;
        const uint32_t key = info->keyColor;
        run(EachPixel([a, key](uint32_t s, uint32_t& d) {
            if (s != key)
                BlendRgbConst(&d, &s, a);
        }));
        return;
    }
    case BltOp::AddConst:
        if (a == 0)
            return;
        run(EachPixel([a](uint32_t s, uint32_t& d) { AddRgbConst(&d, &s, a); }));
        return;
    default:
        Blt32<build>(*info, false, run);
        return;
    }
}

template <ERowOps32Build build>
void BltRows32Body(const TBltInfo32* info, const uint32_t* src, int32_t sx, ptrdiff_t srcStride, uint32_t* dst,
    int32_t dx, ptrdiff_t dstStride, int32_t count, int32_t rows)
{
    for (int32_t i = 0; i < rows; ++i)
        BltSpan32Body<build>(info, src + i * srcStride, sx, dst + i * dstStride, dx, count);
}

template <ERowOps32Build build>
void BltSpanScaled32Body(
    const TBltInfo32* info, const uint32_t* src, uint32_t* dst, int32_t dx, int32_t count, int32_t pos, int32_t step)
{
    if (!info || !src || !dst || count < 1)
        return;
    dst += dx;
    const Scaled run { src, pos, step, dst, count };
    switch (info->op) {
    case BltOp::Copy:
        run([](const uint32_t* s, uint32_t* d) { std::memcpy(d, s, sizeof(uint32_t) * kRowBlock); });
        return;
    case BltOp::Blend:
    case BltOp::MultiplyWhiteKey:
    case BltOp::Normal:
    case BltOp::Multiply:
    case BltOp::Add:
    case BltOp::Erase:
    case BltOp::EraseInverse:
    case BltOp::Inverse:
    case BltOp::NormalAlpha:
        Blt32<build>(*info, true, run);
        return;
    default:
        return;
    }
}

ERowOps32Build TakenBuild()
{
    if (!RowOpsUseAvx2())
        return ERowOps32Build::kBaseline;
    return RowOpsUseAvx512() ? ERowOps32Build::kAvx512 : ERowOps32Build::kAvx2;
}

// NormalAlpha, the compositor's blend, in the AVX-512 build where the
// processor has it: its BlendOver divides in every channel, which the wider
// vectors halve; the other codes gain nothing there and keep their builds.
template <template <ERowOps32Build> class Body, typename... Args>
void DispatchBuilds(const TBltInfo32* info, Args... args)
{
#if defined(__x86_64__) || defined(__i386__)
    if (info && info->op == BltOp::NormalAlpha && TakenBuild() == ERowOps32Build::kAvx512) {
        RunAvx512<Body<ERowOps32Build::kAvx512>::run>(info, args...);
        return;
    }
#endif
    DispatchWidths<Body<ERowOps32Build::kBaseline>::run, Body<ERowOps32Build::kAvx2>::run>(info, args...);
}

template <ERowOps32Build build> struct SpanBody {
    static constexpr auto run = &BltSpan32Body<build>;
};
template <ERowOps32Build build> struct RowsBody {
    static constexpr auto run = &BltRows32Body<build>;
};
template <ERowOps32Build build> struct ScaledBody {
    static constexpr auto run = &BltSpanScaled32Body<build>;
};

} // namespace

ERowOps32Build LimitRowOps32Build(ERowOps32Build widest)
{
    AllowRowOpsAvx2(widest != ERowOps32Build::kBaseline);
    AllowRowOpsAvx512(widest == ERowOps32Build::kAvx512);
    return TakenBuild();
}

void BltSpan32(const TBltInfo32* info, const uint32_t* src, int32_t sx, uint32_t* dst, int32_t dx, int32_t count)
{
    DispatchBuilds<SpanBody>(info, src, sx, dst, dx, count);
}

void BltRows32(const TBltInfo32* info, const uint32_t* src, int32_t sx, ptrdiff_t srcStride, uint32_t* dst, int32_t dx,
    ptrdiff_t dstStride, int32_t count, int32_t rows)
{
    if (!src || !dst)
        return;
    DispatchBuilds<RowsBody>(info, src, sx, srcStride, dst, dx, dstStride, count, rows);
}

void BltSpanScaled32(
    const TBltInfo32* info, const uint32_t* src, uint32_t* dst, int32_t dx, int32_t count, int32_t pos, int32_t step)
{
    DispatchBuilds<ScaledBody>(info, src, dst, dx, count, pos, step);
}

} // namespace kiln
