#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "image/RowOpsIsa.h"

// Block kernels of the hot row operations; included only by the RowOps
// sources. Each works on a fixed block of kRowBlock pixels with plain loops
// over contiguous arrays, the shape the compiler's -O2 vectoriser takes:
// per-pixel factors are computed once into small arrays, the channel
// arithmetic runs over bytes in 16-bit lanes, and the per-pixel cases are
// chosen by masks instead of branches. Each kernel gives exactly the
// integer formula its row operation states; the tests compare them.

namespace kiln::row_blocks {

constexpr int32_t kRowBlock = 32;
constexpr uint32_t kAlpha = 0xff000000u;
constexpr uint32_t kRgb = 0x00ffffffu;

// a * b / 255 for a * b <= 65535, in 16-bit lanes.
inline uint16_t MulDiv255(uint32_t a, uint32_t b)
{
    return static_cast<uint16_t>(static_cast<uint16_t>(a * b) / 255);
}

// All-ones when the condition holds, for mask selects.
inline uint32_t Mask(bool c)
{
    return 0u - static_cast<uint32_t>(c);
}

inline uint32_t Select(uint32_t mask, uint32_t yes, uint32_t no)
{
    return (yes & mask) | (no & ~mask);
}

// Per-pixel weight t spread over the three colour bytes (alpha byte 0), so
// the byte loops read it at the same index as the pixel bytes.
inline void SpreadWeights(const uint16_t* __restrict t, uint32_t* __restrict spread)
{
    for (int32_t j = 0; j < kRowBlock; ++j) {
        const uint32_t v = t[j];
        spread[j] = v | v << 8 | v << 16;
    }
}

// A 16-bit view of pixel memory: word 2j of pixel j holds green and blue,
// word 2j + 1 alpha and red. The compiler may not assume it never aliases
// the 32-bit pixels.
using PixelWord = uint16_t __attribute__((may_alias));

// One channel of the Normal mix with the factors (fs, fd): with v = s fs +
// d fd + 2, min(255, (v + (v >> 8)) >> 8), which for every v up to 65282
// equals min(255, (257 v) >> 16): one high-half multiply in 16-bit lanes
// (signed minimum: the baseline processor has no unsigned one).
inline uint16_t NormalLane(uint16_t s, uint16_t d, uint16_t fs, uint16_t fd)
{
    const uint16_t v = static_cast<uint16_t>(s * fs + d * fd + 2);
    const int16_t c = static_cast<int16_t>((static_cast<uint32_t>(v) * 257) >> 16);
    return static_cast<uint16_t>(c < 255 ? c : 255);
}

// The Normal mix: weight t = 0 keeps the pixel, 255 takes the source colour,
// otherwise c = min(255, (v + (v >> 8)) >> 8) with v = s(t+1) + d(255-t) + 2.
// Alpha is kept. The ends need no case of their own: with the factors
// (0, 255) for t = 0 and (255, 0) for t = 255 the same formula gives d and s
// exactly.
//
// The channels stay where they are in memory: each 16-bit word of a pixel
// splits into its low byte and its high byte by a mask and a shift, so no
// lane has to be moved and the weight of pixel j (weight(j)) reaches both of
// its words as a plain value. The alpha byte, high in the second word, is
// copied back untouched.
template <typename Weight> inline void NormalMix(const uint32_t* __restrict s, Weight weight, uint32_t* __restrict d)
{
    const PixelWord* sw = reinterpret_cast<const PixelWord*>(s);
    PixelWord* dw = reinterpret_cast<PixelWord*>(d);
    for (int32_t j = 0; j < kRowBlock; ++j) {
        const uint16_t t = weight(j);
        const uint16_t fs = static_cast<uint16_t>(t + ((t + 255) >> 8) - ((t + 1) >> 8));
        const uint16_t fd = static_cast<uint16_t>(255 - t);
        const uint16_t s0 = sw[2 * j], d0 = dw[2 * j], s1 = sw[2 * j + 1], d1 = dw[2 * j + 1];
        dw[2 * j]
            = static_cast<uint16_t>(NormalLane(s0 & 255, d0 & 255, fs, fd) | NormalLane(s0 >> 8, d0 >> 8, fs, fd) << 8);
        dw[2 * j + 1] = static_cast<uint16_t>(NormalLane(s1 & 255, d1 & 255, fs, fd) | (d1 & 0xff00));
    }
}

// Red, green and blue from s, alpha kept: the whole block has t = 255.
inline void NormalCopyBlock(const uint32_t* __restrict s, uint32_t* __restrict d)
{
    for (int32_t j = 0; j < kRowBlock; ++j)
        d[j] = (d[j] & kAlpha) | (s[j] & kRgb);
}

// The Normal mix with the per-pixel weights t.
inline void NormalBlock(const uint32_t* __restrict s, const uint16_t* __restrict t, uint32_t* __restrict d)
{
    // Painted layers are mostly clear or solid: whole blocks of either take
    // a short path. One reduction answers both: the low byte gathers t, the
    // high byte 255 - t.
    uint16_t seen = 0;
    for (int32_t j = 0; j < kRowBlock; ++j)
        seen |= static_cast<uint16_t>(t[j] | (255 - t[j]) << 8);
    if ((seen & 0xff) == 0)
        return;
    if ((seen >> 8) == 0) {
        NormalCopyBlock(s, d);
        return;
    }
    NormalMix(
        s, [t](int32_t j) { return t[j]; }, d);
}

// Whether n source pixels are all clear or all solid, from one pass.
struct Coverage {
    bool clear, solid;
};
template <int32_t n> inline Coverage CoverageOf(const uint32_t* __restrict s)
{
    uint32_t any = 0, all = kAlpha;
    for (int32_t j = 0; j < n; ++j) {
        any |= s[j];
        all &= s[j];
    }
    return { (any & kAlpha) == 0, (all & kAlpha) == kAlpha };
}

// The Normal mix at full opacity, where t is the source alpha itself, read
// from the high byte of each pixel's second word.
inline void NormalOpaqueBlock(const uint32_t* __restrict s, uint32_t* __restrict d)
{
    const Coverage cover = CoverageOf<kRowBlock>(s);
    if (cover.clear)
        return;
    if (cover.solid) {
        NormalCopyBlock(s, d);
        return;
    }
    const PixelWord* sw = reinterpret_cast<const PixelWord*>(s);
    NormalMix(
        s, [sw](int32_t j) { return static_cast<uint16_t>(sw[2 * j + 1] >> 8); }, d);
}

// One channel of the unscaled NormalAlpha mix onto an opaque pixel, (s t +
// d u) / 255 with u = 255 - t: the sum is at most 65025, so it stays in a
// 16-bit lane, and the division is the compiler's high-half multiply. Two
// products take fewer steps than the one of 255 d + (s - d) t, whose 255 d
// costs a shift, a subtraction and a copy in each lane, where u is made
// once for both lanes of a word.
inline uint16_t OpaqueLane(uint16_t s, uint16_t d, uint16_t t, uint16_t u)
{
    return static_cast<uint16_t>(static_cast<uint16_t>(s * t + d * u) / 255);
}

// The high byte of every second 16-bit word of a pixel row: the alpha
// bytes, as a mask the mix ORs in.
struct AlphaWords {
    alignas(16) uint16_t word[2 * kRowBlock];
    constexpr AlphaWords()
        : word()
    {
        for (int32_t k = 1; k < 2 * kRowBlock; k += 2)
            word[k] = 0xff00;
    }
};
inline constexpr AlphaWords kAlphaWords {};

// The NormalAlpha mix over n (a whole part of a block, at least 16) opaque
// pixels with the weights weight(j). Every 16-bit word is mixed alike (its
// low and its high byte), with its pixel's weight spread over both of its
// words, so no lane has to be moved; the alpha bytes are then set to 255,
// which is what the mix gives an opaque pixel.
//
// The loops are unrolled after they are vectorised (the unroll count is
// below every trip count, so they are not unrolled before, which would
// leave them to the straight-line vectoriser and, measured, scalar): the
// mix is then one straight run without loop overhead, in which the compiler
// keeps the source in registers from the block's tests on.
template <int32_t n, typename Weight>
inline void OpaqueMix(const uint32_t* __restrict s, Weight weight, uint32_t* __restrict d)
{
    static_assert(n >= 16 && n <= kRowBlock);
    uint32_t spread[n];
#pragma GCC unroll 8
    for (int32_t j = 0; j < n; ++j) {
        const uint32_t t = weight(j);
        spread[j] = t | t << 16;
    }
    const PixelWord* sw = reinterpret_cast<const PixelWord*>(s);
    const PixelWord* tw = reinterpret_cast<const PixelWord*>(spread);
    PixelWord* dw = reinterpret_cast<PixelWord*>(d);
#pragma GCC unroll 8
    for (int32_t k = 0; k < 2 * n; ++k) {
        const uint16_t t = tw[k], u = static_cast<uint16_t>(255 - t), sv = sw[k], dv = dw[k];
        const uint16_t lo = OpaqueLane(sv & 255, dv & 255, t, u);
        const uint16_t hi = OpaqueLane(sv >> 8, dv >> 8, t, u);
        dw[k] = static_cast<uint16_t>(lo | hi << 8 | kAlphaWords.word[k]);
    }
}

// MultiplyRgbAlpha with weight t: m = min(255, (s(t+1) + 255(255-t) + 1) /
// 255), c = (m d + 1) / 255, the division forms of the rounded shifts. A
// white source and t = 0 both give m = 255 and so keep the pixel, as does
// the alpha byte, whose weight is 0.
inline void MultiplyBlock(const uint32_t* __restrict s, const uint16_t* __restrict t, uint32_t* __restrict d)
{
    uint32_t spread[kRowBlock];
    SpreadWeights(t, spread);
    const uint8_t* sb = reinterpret_cast<const uint8_t*>(s);
    const uint8_t* tb = reinterpret_cast<const uint8_t*>(spread);
    uint8_t* db = reinterpret_cast<uint8_t*>(d);
    for (int32_t j = 0; j < 4 * kRowBlock; ++j) {
        const uint16_t w = tb[j];
        const uint16_t x = static_cast<uint16_t>(sb[j] * (w + 1) + 255 * (255 - w) + 1);
        const int16_t q = static_cast<int16_t>(x / 255);
        const uint16_t m = static_cast<uint16_t>(q < 255 ? q : 255);
        db[j] = static_cast<uint8_t>(static_cast<uint16_t>(m * db[j] + 1) / 255);
    }
}

// Erase: the alpha byte drops by k (never below 0); colours untouched.
inline void EraseBlock(const uint16_t* __restrict k, uint32_t* __restrict d)
{
    for (int32_t j = 0; j < kRowBlock; ++j) {
        const int32_t alpha = static_cast<int32_t>(d[j] >> 24) - k[j];
        d[j] = (d[j] & kRgb) | static_cast<uint32_t>(alpha < 0 ? 0 : alpha) << 24;
    }
}

// BlendOver of s with weight a onto every pixel of the block, into out.
// All its integers stay below 2^24 and every quotient is at least 1/65279
// away from the next integer, so single-precision division truncates to the
// exact integer result. A channel equal in source and destination comes out
// unchanged by the same arithmetic; den = 0 keeps the pixel.
inline void BlendOverBlock(
    const uint32_t* __restrict s, const uint16_t* __restrict a, const uint32_t* __restrict d, uint32_t* __restrict out)
{
    // The integer parts first, in 16-bit lanes: sw = sA a, wd = dA (255 -
    // sw / 255) and den = sw + wd all stay below 65280.
    int32_t sw32[kRowBlock], wd32[kRowBlock], den32[kRowBlock], alpha32[kRowBlock];
    for (int32_t j = 0; j < kRowBlock; ++j) {
        const uint16_t sw = static_cast<uint16_t>(static_cast<uint16_t>(s[j] >> 24) * a[j]);
        const uint16_t sa = sw / 255;
        const uint16_t wd = static_cast<uint16_t>(static_cast<uint16_t>(d[j] >> 24) * (255 - sa));
        const uint16_t den = static_cast<uint16_t>(sw + wd);
        sw32[j] = sw;
        wd32[j] = wd;
        den32[j] = den;
        alpha32[j] = den / 255;
    }
    for (int32_t j = 0; j < kRowBlock; ++j) {
        const float sw = static_cast<float>(sw32[j]), wd = static_cast<float>(wd32[j]);
        const float den = static_cast<float>(den32[j]);
        const float safeDen = den > 0.0f ? den : 1.0f;
        const auto channel = [&](int shift) {
            const float dc = static_cast<float>(static_cast<int32_t>((d[j] >> shift) & 255));
            const float sc = static_cast<float>(static_cast<int32_t>((s[j] >> shift) & 255));
            const float n = dc * wd + sc * sw;
            return static_cast<uint32_t>(static_cast<int32_t>(n / safeDen)) << shift;
        };
        const uint32_t alpha = static_cast<uint32_t>(alpha32[j]) << 24;
        const uint32_t pixel = alpha | channel(0) | channel(8) | channel(16);
        out[j] = Select(Mask(den > 0.0f), pixel, d[j]);
    }
}

// A whole number below 2^24 as a float, exactly.
inline float Real(uint32_t v)
{
    return static_cast<float>(static_cast<int32_t>(v));
}

// floor(x / 255) of a whole number x below 65536 held in a float: x / 255
// is at least 1/255 away from the next integer whenever it is not one, and
// the product with the rounded reciprocal is within 2^-14 of it, so a
// nudge of 2^-10 lifts an exact quotient past any rounding and no other.
// (Truncation is the floor of these positive numbers; the vectoriser takes
// it where it leaves std::floor scalar.)
inline int32_t FloorDiv255(float x)
{
    return static_cast<int32_t>(x * (1.0f / 255.0f) + (1.0f / 1024.0f));
}

// Adding and taking away 2^23 rounds a float in [0, 2^23) to the nearest
// whole number: the sum has no bits below the units.
constexpr float kRoundToWhole = 8388608.0f;

// The colour channels of BlendOver from its integer parts sw, wd and den =
// sw + wd (den > 0), s and d the source and base pixels: each channel's
// floor((dc wd + sc sw) / den).
//
// Each quotient q = floor(num / den) comes from one reciprocal a pixel:
// num / den times it, rounded to the nearest whole number, is q or q + 1
// (the product is within 2^-15 of the quotient, which lies in [q, q + 1)),
// and num < q den, exact in single precision, tells which. Every number is
// a whole number below 2^24 held in a float, so each sum and product is
// exact however the compiler contracts them.
//
// With `masked` (the AVX-512 build) the rounding adds 2^23 in the same
// fused step as the product, which leaves the whole number in the low bits
// of the float (2^23 + q has the bits 0x4b000000 + q): the mend is then a
// masked integer subtraction and each channel is shifted into place, with
// no conversion back and no float step to take 2^23 away. q den comes from
// the same sum, less 2^23 den, in one fused step, exact since q den is
// below 2^24. That spares the float units, which the channels keep
// busiest, three steps a pixel.
// Builds without masks cannot make an operation conditional (the compiler
// leaves such a loop scalar, since the operation might raise a flag), so
// there the mends are counted in an integer and taken away once, and the
// channels are put together as one float (b + 256 g + 65536 r) converted
// once.
template <bool masked> inline uint32_t OverChannels(uint32_t s, uint32_t d, float sw, float wd, float den)
{
    if constexpr (masked) {
        const float inverse = 1.0f / (den > 1.0f ? den : 1.0f);
        const float lift = den * -kRoundToWhole;
        uint32_t over = 0;
#pragma GCC unroll 3
        for (int shift = 0; shift < 24; shift += 8) {
            const float sc = Real((s >> shift) & 255), dc = Real((d >> shift) & 255);
            const float num = dc * wd + sc * sw;
            const float q = std::fma(num, inverse, kRoundToWhole);
            uint32_t bits = std::bit_cast<uint32_t>(q);
            bits = std::fma(q, den, lift) > num ? bits - 1 : bits;
            // The shifts push the high bits (0x4b) out of the word.
            over |= shift == 0 ? bits & 255 : bits << shift;
        }
        return over;
    }
    const float inverse = 1.0f / (den + static_cast<float>(den == 0.0f));
    float over = 0.0f, place = 1.0f;
    int32_t mend = 0;
#pragma GCC unroll 3
    for (int shift = 0; shift < 24; shift += 8, place *= 256.0f) {
        const float sc = Real((s >> shift) & 255), dc = Real((d >> shift) & 255);
        const float num = dc * wd + sc * sw;
        const float q = (num * inverse + kRoundToWhole) - kRoundToWhole;
        mend += static_cast<int32_t>(q * den > num) << shift;
        over += q * place;
    }
    return static_cast<uint32_t>(static_cast<int32_t>(over) - mend);
}

// yes where the condition holds, else no, without a branch the compiler
// would make of a float select in a build without masks.
inline float SelectReal(bool c, float yes, float no)
{
    return std::bit_cast<float>(Select(Mask(c), std::bit_cast<uint32_t>(yes), std::bit_cast<uint32_t>(no)));
}

// NormalAlpha over n pixels in one pass: BlendOver, whose rule also gives
// what a clear base (den = sw, the source with alpha t), a clear source
// (the base) and a solid source at full opacity (the source) take; den = 0
// (both clear) keeps the pixel. An opaque base mixes instead, by a
// quotient of the same form with other parts, its alpha kept: unscaled by
// (s t + d (255 - t)) / 255, which is sw = 255 t (den = 65025) and at full
// opacity (t = sA) BlendOver itself; scaled by BlendPixel, (s (t + 1) + d
// (255 - t)) >> 8, which is sw = t + 1 and wd = 255 - t (den = 256), and
// which keeps the pixel at t = 0. The scaled form also gives a clear base
// the alpha (sA (a + 1)) >> 8, which is BlendOver's at full opacity.
// Without `opaqueRule` an opaque base takes BlendOver too, which makes the
// pass BlendOver alone (unscaled).
//
// For the AVX-512 build, whose masks make the selects and mends single
// steps.
template <int32_t n, bool full, bool scaled, bool opaqueRule = true>
inline void NormalAlphaFused(const uint32_t* __restrict s, uint32_t* __restrict d, uint32_t a)
{
    static_assert(opaqueRule || !scaled);
    const float fa = Real(a);
    for (int32_t j = 0; j < n; ++j) {
        const uint32_t sp = s[j], dp = d[j];
        const float dA = Real(dp >> 24), sA = Real(sp >> 24);
        const bool opaque = dA == 255.0f;
        float sw, t;
        if constexpr (full) {
            sw = sA * 255.0f;
            t = sA;
        } else {
            sw = sA * fa;
            t = static_cast<float>(FloorDiv255(sw));
        }
        float wd = dA * (255.0f - t);
        if constexpr (scaled) {
            sw = opaque ? t + 1.0f : sw;
            wd = opaque ? 255.0f - t : wd;
        } else if constexpr (!full && opaqueRule) {
            sw = opaque ? t * 255.0f : sw;
        }
        const float den = sw + wd;
        uint32_t alpha = static_cast<uint32_t>(FloorDiv255(den));
        if constexpr (scaled) {
            alpha = Select(Mask(opaque), 255, alpha);
            if constexpr (!full)
                alpha = Select(Mask(dA == 0.0f), ((sp >> 24) * (a + 1)) >> 8, alpha);
        }
        const uint32_t blended = alpha << 24 | OverChannels<true>(sp, dp, sw, wd, den);
        bool keep = den == 0.0f;
        if constexpr (scaled)
            keep |= opaque & (t == 0.0f);
        // A plain choice: one masked blend, where Select takes three steps.
        d[j] = keep ? dp : blended;
    }
}

// BlendOver of s with weight a onto n pixels in one pass (the AVX-512
// build).
template <int32_t n> inline void BlendOverFused(const uint32_t* __restrict s, uint32_t* __restrict d, uint32_t a)
{
    if (a == 255)
        NormalAlphaFused<n, true, false, false>(s, d, 255);
    else
        NormalAlphaFused<n, false, false, false>(s, d, a);
}

// NormalAlpha of the colour p under coverage v (the 8-bit transfers) over
// n pixels in one pass, with the weight w = (v (a + 1)) >> 8: no coverage
// keeps the pixel; a clear base takes p with alpha w; an opaque one mixes
// by (d (256 - w) + p w) >> 8, the quotient of BlendOver's form with sw =
// w and wd = 256 - w, its alpha kept, but for a solid p at full weight
// (sw = pA w = 65025), whose BlendOver is p itself; any other base takes
// BlendOver of p with weight w. Written for the builds without masks
// (the baseline and AVX2 ones, which paint coverage): selects of bits, the
// mends counted in an integer.
template <int32_t n, bool full>
inline void PaintOverFused(const uint8_t* __restrict v, uint32_t* __restrict d, uint32_t p, uint32_t a)
{
    const float pA = Real(p >> 24);
    const uint32_t clear = p & kRgb;
    for (int32_t j = 0; j < n; ++j) {
        const uint32_t vj = v[j], dp = d[j];
        const uint32_t w = full ? vj : (vj * (a + 1)) >> 8;
        const float fw = Real(w), dA = Real(dp >> 24);
        float sw = pA * fw, wd = dA * (255.0f - static_cast<float>(FloorDiv255(sw)));
        const bool mix = (dA == 255.0f) & (sw != 65025.0f);
        sw = SelectReal(mix, fw, sw);
        wd = SelectReal(mix, 256.0f - fw, wd);
        const float den = sw + wd;
        const uint32_t alpha = Select(Mask(dA == 255.0f), 255, static_cast<uint32_t>(FloorDiv255(den)));
        uint32_t r = alpha << 24 | OverChannels<false>(p, dp, sw, wd, den);
        r = Select(Mask(dA == 0.0f), clear | w << 24, r);
        d[j] = Select(Mask(vj == 0), dp, r);
    }
}

// Runs block(source block, destination block, pixel count of the block) over
// count pixels: whole blocks in place, the tail through zero-padded copies so
// the same fixed-size kernel serves it. Src is the source element type.
template <typename Src, typename Block> inline void RunBlocks(const Src* src, uint32_t* dst, int32_t count, Block block)
{
    int32_t i = 0;
    for (; i + kRowBlock <= count; i += kRowBlock)
        block(src + i, dst + i);
    if (i < count) {
        const int32_t n = count - i;
        Src s[kRowBlock] = {};
        uint32_t d[kRowBlock] = {};
        std::memcpy(s, src + i, sizeof(Src) * static_cast<size_t>(n));
        std::memcpy(d, dst + i, sizeof(uint32_t) * static_cast<size_t>(n));
        block(s, d);
        std::memcpy(dst + i, d, sizeof(uint32_t) * static_cast<size_t>(n));
    }
}

// As RunBlocks for a source that is not a plain array (a scaled row, bits):
// each block's source elements are collected into a local block first, from
// next(), called once per pixel in order.
template <typename Src, typename Next, typename Block>
inline void RunGathered(uint32_t* dst, int32_t count, Next next, Block block)
{
    Src s[kRowBlock];
    for (int32_t i = 0; i < count; i += kRowBlock) {
        const int32_t n = count - i < kRowBlock ? count - i : kRowBlock;
        for (int32_t j = 0; j < n; ++j)
            s[j] = next();
        RunBlocks(s, dst + i, n, block);
    }
}

// The source positions of a scaled transfer: pos, pos + step, ... in 16.16
// fixed point, kept in 64 bits so a long row cannot overflow them.
class ScaledPosition {
public:
    ScaledPosition(int32_t pos, int32_t step)
        : m_pos(pos)
        , m_step(step)
    {
    }
    // The index of the next sample.
    int64_t Next()
    {
        const int64_t index = m_pos >> 16;
        m_pos += m_step;
        return index;
    }

private:
    int64_t m_pos;
    int32_t m_step;
};

template <typename Src, typename Block>
inline void RunBlocksScaled(const Src* src, int32_t pos, int32_t step, uint32_t* dst, int32_t count, Block block)
{
    // At 100 % the samples are the source row itself.
    if (step == 0x10000) {
        RunBlocks(src + (pos >> 16), dst, count, block);
        return;
    }
    ScaledPosition at(pos, step);
    RunGathered<Src>(
        dst, count, [src, at]() mutable { return src[at.Next()]; }, block);
}

// Runs Body with every call inlined, in the baseline build or, when the
// processor has it, the AVX2 build of the same code.
template <auto Body, typename... Args> [[gnu::flatten]] void RunBaseline(Args... args)
{
    Body(args...);
}

#if defined(__x86_64__) || defined(__i386__)
template <auto Body, typename... Args> [[gnu::flatten, gnu::target("avx2")]] void RunAvx2(Args... args)
{
    Body(args...);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The AVX-512 build of Body, for the kernels that gain from it; the caller
// asks RowOpsUseAvx512 first.
template <auto Body, typename... Args> [[gnu::flatten, gnu::target(PW_AVX512_TARGET)]] void RunAvx512(Args... args)
{
    Body(args...);
}
#endif

// Runs Baseline in the baseline build or, when the processor has it, Wide
// in the AVX2 build: the same kernel, where its best shape differs between
// the builds.
template <auto Baseline, auto Wide, typename... Args> inline void DispatchWidths(Args... args)
{
#if defined(__x86_64__) || defined(__i386__)
    if (RowOpsUseAvx2()) {
        RunAvx2<Wide>(args...);
        return;
    }
#endif
    RunBaseline<Baseline>(args...);
}

template <auto Body, typename... Args> inline void Dispatch(Args... args)
{
    DispatchWidths<Body, Body>(args...);
}

} // namespace kiln::row_blocks
