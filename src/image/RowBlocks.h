#pragma once
#include <cstdint>
#include <cstring>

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

// The Normal mix: weight t = 0 keeps the pixel, 255 takes the source colour,
// otherwise c = min(255, (v + (v >> 8)) >> 8) with v = s(t+1) + d(255-t) + 2,
// which equals min(255, (s(t+1) + d(255-t) + 1) / 255). Alpha is kept.
inline void NormalBlock(const uint32_t* __restrict s, const uint16_t* __restrict t, uint32_t* __restrict d)
{
    uint32_t spread[kRowBlock], mixed[kRowBlock];
    SpreadWeights(t, spread);
    const uint8_t* sb = reinterpret_cast<const uint8_t*>(s);
    const uint8_t* db = reinterpret_cast<const uint8_t*>(d);
    const uint8_t* tb = reinterpret_cast<const uint8_t*>(spread);
    uint8_t* mb = reinterpret_cast<uint8_t*>(mixed);
    for (int32_t j = 0; j < 4 * kRowBlock; ++j) {
        const uint16_t w = tb[j];
        const uint16_t x = static_cast<uint16_t>(sb[j] * (w + 1) + db[j] * (255 - w) + 1);
        const uint16_t c = x / 255;
        mb[j] = static_cast<uint8_t>(c - (c >> 8));
    }
    for (int32_t j = 0; j < kRowBlock; ++j) {
        const uint32_t colour = Select(Mask(t[j] == 255), s[j], mixed[j]);
        d[j] = Select(Mask(t[j] == 0), d[j], (d[j] & kAlpha) | (colour & kRgb));
    }
}

// MultiplyRgbAlpha with weight t: m = min(255, (s(t+1) + 255(255-t) + 1) /
// 255), c = (m d + 1) / 255, the division forms of the rounded shifts. A
// white source or t = 0 keeps the pixel.
inline void MultiplyBlock(const uint32_t* __restrict s, const uint16_t* __restrict t, uint32_t* __restrict d)
{
    uint32_t spread[kRowBlock], mixed[kRowBlock];
    SpreadWeights(t, spread);
    const uint8_t* sb = reinterpret_cast<const uint8_t*>(s);
    const uint8_t* db = reinterpret_cast<const uint8_t*>(d);
    const uint8_t* tb = reinterpret_cast<const uint8_t*>(spread);
    uint8_t* mb = reinterpret_cast<uint8_t*>(mixed);
    for (int32_t j = 0; j < 4 * kRowBlock; ++j) {
        const uint16_t w = tb[j];
        const uint16_t x = static_cast<uint16_t>(sb[j] * (w + 1) + 255 * (255 - w) + 1);
        uint16_t m = x / 255;
        m = static_cast<uint16_t>(m - (m >> 8));
        mb[j] = static_cast<uint8_t>(static_cast<uint16_t>(m * db[j] + 1) / 255);
    }
    for (int32_t j = 0; j < kRowBlock; ++j) {
        const bool keep = (t[j] == 0) | ((s[j] & kRgb) == kRgb);
        d[j] = Select(Mask(keep), d[j], (d[j] & kAlpha) | (mixed[j] & kRgb));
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
    for (int32_t j = 0; j < kRowBlock; ++j) {
        const float sw = static_cast<float>(s[j] >> 24) * static_cast<float>(a[j]);
        const float dA = static_cast<float>(d[j] >> 24);
        const float sa = static_cast<float>(static_cast<int32_t>(sw / 255.0f));
        const float wd = (255.0f - sa) * dA;
        const float den = sw + wd;
        const float safeDen = den > 0.0f ? den : 1.0f;
        const auto channel = [&](int shift) {
            const float dc = static_cast<float>((d[j] >> shift) & 255);
            const float sc = static_cast<float>((s[j] >> shift) & 255);
            return static_cast<uint32_t>(static_cast<int32_t>((dc * wd + sc * sw) / safeDen)) << shift;
        };
        const uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(den / 255.0f)) << 24;
        const uint32_t pixel = alpha | channel(0) | channel(8) | channel(16);
        out[j] = Select(Mask(den > 0.0f), pixel, d[j]);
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
// each block's source elements, gather(i) for pixel i, are collected into a
// local block first.
template <typename Src, typename Gather, typename Block>
inline void RunGathered(uint32_t* dst, int32_t count, Gather gather, Block block)
{
    Src s[kRowBlock];
    for (int32_t i = 0; i < count; i += kRowBlock) {
        const int32_t n = count - i < kRowBlock ? count - i : kRowBlock;
        for (int32_t j = 0; j < n; ++j)
            s[j] = gather(i + j);
        RunBlocks(s, dst + i, n, block);
    }
}

// Source element i of a scaled transfer: (pos + i * step) >> 16.
inline int64_t ScaledIndex(int32_t pos, int32_t step, int32_t i)
{
    return (static_cast<int64_t>(pos) + static_cast<int64_t>(i) * step) >> 16;
}

template <typename Src, typename Block>
inline void RunBlocksScaled(const Src* src, int32_t pos, int32_t step, uint32_t* dst, int32_t count, Block block)
{
    RunGathered<Src>(
        dst, count, [=](int32_t i) { return src[ScaledIndex(pos, step, i)]; }, block);
}

} // namespace kiln::row_blocks
