/*
 * Paints a colour onto 32-bit pixels through a row of coverage, or takes colours from a palette by
 * the source byte. The public functions pass their arguments to Dispatch with a matching Body,
 * which checks them, fills a Cover and pairs it with a run object that knows how to walk the
 * source: plain, scaled or bit by bit. Blt1To32 and Blt8To32 pick a block rule by op and hand it
 * to that run object, and the ops they share are in SharedCoverage. The masked form stands apart
 * and works pixel by pixel in a loop of its own.
 */
#include "image/RowOps.h"

#include "image/BitRows.h"
#include "image/PixelKernels.h"
#include "image/RowBlocks.h"
#include "image/TBltInfo32.h"

namespace kiln {

namespace {

using namespace row_blocks;

constexpr uint32_t kOpaqueBlack = 0xff000000u;

// The transfers whose source is a coverage row: 1-bit rows arrive here as
// bytes 0 or 1, 8-bit rows as they are; P is the colour they paint.
struct Cover {
    // A reference, so a Cover must not outlive the info of the call.
    const TBltInfo32& info;
    uint32_t paint; // P
    int a;
    // Set by the scaled entry points. Some ops depend on it: Or on bits and ContrastMark on bytes
    // do nothing when scaled, and the destHasAlpha forms of Multiply and Inverse are used unscaled
    // only.
    bool scaled;
};

// Applies a per-pixel rule (coverage v, destination d) to a block.
template <typename Rule> auto EachPixel(Rule rule)
{
    // The rule is captured by value, so the returned block function does not depend on the
    // argument's lifetime. It handles exactly kRowBlock pixels per call.
    return [rule](const uint8_t* v, uint32_t* d) {
        for (int32_t j = 0; j < kRowBlock; ++j)
            rule(v[j], d[j]);
    };
}

// The colour of P mixed into d by C: c = (d (256 - C) + p C) >> 8, alpha kept.
void MixPaint(uint32_t& d, uint32_t p, int c)
{
    // With d = 100, p = 200 and c = 128 a channel becomes (12800 + 25600) >> 8 = 150. Weight 0
    // keeps d, but weight 255 does not quite reach p: 255 over 0 gives 254. Callers that need the
    // exact paint colour must store it themselves.
    uint32_t out = d & kAlpha;
    for (int shift = 0; shift < 24; shift += 8) {
        const int dc = static_cast<int>((d >> shift) & 255);
        const int pc = static_cast<int>((p >> shift) & 255);
        out |= static_cast<uint32_t>((dc * (256 - c) + pc * c) >> 8) << shift;
    }
    d = out;
}

// K = a * (255 - p) / 255 per colour channel of P, packed like a pixel.
uint32_t InverseStep(uint32_t p, int a)
{
    // A paint channel of 55 at a = 255 gives 200, black gives a itself and white gives 0, which
    // leaves the destination channel unchanged.
    uint32_t k = 0;
    for (int shift = 0; shift < 24; shift += 8)
        k |= static_cast<uint32_t>(a * (255 - static_cast<int>((p >> shift) & 255)) / 255) << shift;
    return k;
}

// c = d + w * (255 - 2 d) / 255 with w per channel from weight(K channel).
template <typename Weight> void InverseChannels(uint32_t& d, uint32_t k, Weight weight)
{
    uint32_t out = d & kAlpha;
    for (int shift = 0; shift < 24; shift += 8) {
        const int dc = static_cast<int>((d >> shift) & 255);
        const int w = weight(static_cast<int>((k >> shift) & 255));
        // Weight 255 gives 255 - d and weight 0 keeps d; the result lies between those two, so no
        // channel spills into the next. With w = 128, d = 100 becomes 100 + 27 = 127. For d above
        // 127 the step is negative and the division truncates towards zero: 200 becomes 200 - 72 =
        // 128.
        out |= static_cast<uint32_t>(dc + w * (255 - 2 * dc) / 255) << shift;
    }
    d = out;
}

// NormalAlpha of P with weight w onto d: a clear pixel takes P with alpha
// clearAlpha, an opaque one mixes by MixPaint, others composite by BlendOver.
void PaintOverAlpha(uint32_t& d, uint32_t p, int w, uint32_t clearAlpha)
{
    // clearAlpha goes straight into the top byte, so it must not exceed 255.
    const uint32_t dA = d >> 24;
    if (dA == 0)
        d = (p & kRgb) | clearAlpha << 24;
    else if (dA == 255)
        MixPaint(d, p, w);
    else
        BlendOver(&d, &p, w);
}

// The codes 1-bit and 8-bit sources share, each read as coverage v of P:
// 13 Multiply, 14 Add, 21 Erase, 22 EraseInverse, 23 Inverse. For a 1-bit
// source the weight of a set bit is a itself.
template <typename Run> bool SharedCoverage(const Cover& c, const Run& run, bool bits)
{
    const uint32_t p = c.paint;
    const int a = c.a;
    // The weight below multiplies a bit by 255 first, so that bits and bytes go through one
    // formula.
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t pA = p >> 24;
    const bool overAlpha = c.info.destHasAlpha && !c.scaled;
    // k = a * v / 255 (v = 255 for a set bit).
    const auto weight = [ua, bits](uint8_t v) { return MulDiv255(ua, bits ? v * 255u : v); };
    switch (c.info.op) {
    case BltOp::Multiply:
        if (overAlpha) {
            run(EachPixel([=](uint8_t v, uint32_t& d) {
                if (v)
                    MultiplyOverAlpha(&d, &p, weight(v));
            }));
        } else {
            run([=](const uint8_t* v, uint32_t* d) {
                uint16_t t[kRowBlock];
                uint32_t s[kRowBlock];
                // The alpha of P is folded into the weight here. Uncovered pixels are not skipped
                // but get weight 0, which keeps the loop free of branches.
                for (int32_t j = 0; j < kRowBlock; ++j) {
                    t[j] = MulDiv255(weight(v[j]), pA);
                    s[j] = p;
                }
                MultiplyBlock(s, t, d);
            });
        }
        return true;
    case BltOp::Add:
        run(EachPixel([=](uint8_t v, uint32_t& d) {
            if (v)
                AddRgbAlpha(&d, &p, weight(v));
        }));
        return true;
    case BltOp::Erase:
    case BltOp::EraseInverse: {
        // XOR turns the coverage round within its own range: with 1 it swaps the bits 0 and 1,
        // with 255 it makes 255 - v, so 200 becomes 55. With 0 it changes nothing, and one loop
        // serves both ops.
        const uint8_t flip = c.info.op == BltOp::EraseInverse ? (bits ? 1 : 255) : 0;
        run([=](const uint8_t* v, uint32_t* d) {
            uint16_t k[kRowBlock];
            for (int32_t j = 0; j < kRowBlock; ++j)
                k[j] = weight(static_cast<uint8_t>(v[j] ^ flip));
            EraseBlock(k, d);
        });
        return true;
    }
    case BltOp::Inverse: {
        // This depends on the paint and opacity alone, so it is worked out once for the run.
        const uint32_t k = InverseStep(p, a);
        if (overAlpha) {
            run(EachPixel([=](uint8_t v, uint32_t& d) {
                if (v)
                    InverseOverAlpha(&d, &p, weight(v));
            }));
        } else if (bits) {
            // The opacity is already in k, so a set bit uses it unchanged.
            run(EachPixel([=](uint8_t v, uint32_t& d) {
                if (v)
                    InverseChannels(d, k, [](int kc) { return kc; });
            }));
        } else {
            run(EachPixel([=](uint8_t v, uint32_t& d) {
                if (v == 0)
                    return;
                if (v == 255 && a == 255) {
                    InverseChannels(d, k, [](int kc) { return kc; });
                    return;
                }
                // Using cw + 1 with a shift of 8 lets full weight keep kc whole, as kc * 256 >> 8
                // is kc. For v = 128 at a = 255, cw is 128 and kc = 200 becomes 200 * 129 >> 8 =
                // 100.
                const int cw = a * v / 255;
                InverseChannels(d, k, [cw](int kc) { return (kc * (cw + 1)) >> 8; });
            }));
        }
        return true;
    }
    // The run is not called for other ops, so the destination stays as it is.
    default:
        return false;
    }
}

// 1-bit source (v = 0 or 1).
template <typename Run> void Blt1To32(const Cover& c, const Run& run)
{
    const uint32_t p = c.paint;
    const int a = c.a;
    const uint32_t pA = p >> 24;
    // The unscaled form does nothing at opacity 0 for every code but 0 and 2.
    const BltOp op = c.info.op;
    if (a == 0 && !c.scaled && op != BltOp::Copy && op != BltOp::Or)
        return;
    // The a + 1 makes full opacity give pA exactly; pA = 128 at a = 127 gives 128 * 128 >> 8 = 64.
    const int mixWeight = static_cast<int>((pA * static_cast<uint32_t>(a + 1)) >> 8);
    switch (op) {
    case BltOp::Copy:
        // Every pixel is written, black for a set bit and white for a clear one; neither the paint
        // colour nor the opacity is used.
        run(EachPixel([](uint8_t v, uint32_t& d) { d = v ? kOpaqueBlack : 0xffffffffu; }));
        return;
    case BltOp::Or:
        if (c.scaled)
            return;
        run(EachPixel([](uint8_t v, uint32_t& d) {
            if (v)
                d = kOpaqueBlack;
        }));
        return;
    case BltOp::Xor:
        run(EachPixel([a](uint8_t v, uint32_t& d) {
            if (!v)
                return;
            const uint32_t inverted = ~d;
            if (a == 255)
                d = inverted;
            else
                BlendRgbConst(&d, &inverted, a);
        }));
        return;
    case BltOp::Normal:
        // Pixels of alpha 0 are left alone, and the others keep their alpha. Solid paint at full
        // opacity is stored directly because MixPaint at weight 255 can fall one short of it.
        run(EachPixel([=](uint8_t v, uint32_t& d) {
            if (!v || (d >> 24) == 0)
                return;
            if (pA == 255 && a == 255)
                d = (d & kAlpha) | (p & kRgb);
            else
                MixPaint(d, p, mixWeight);
        }));
        return;
    case BltOp::NormalAlpha:
        run(EachPixel([=](uint8_t v, uint32_t& d) {
            if (!v)
                return;
            // Solid paint at full opacity replaces the pixel. A clear pixel takes the next branch
            // instead and ends up the same, since mixWeight is then 255 and becomes its alpha.
            // BlendOver gets the plain a along with p, as mixWeight already has pA multiplied in.
            if ((d >> 24) != 0 && pA == 255 && a == 255)
                d = p;
            else if ((d >> 24) == 0 || (d >> 24) == 255)
                PaintOverAlpha(d, p, mixWeight, static_cast<uint32_t>(mixWeight));
            else
                BlendOver(&d, &p, a);
        }));
        return;
    default:
        SharedCoverage(c, run, true);
        return;
    }
}

// 8-bit source (coverage v).
template <typename Run> void Blt8To32(const Cover& c, const Run& run)
{
    const uint32_t p = c.paint;
    const int a = c.a;
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t* palette = c.info.palette;
    switch (c.info.op) {
    case BltOp::Blend:
        run(EachPixel([=](uint8_t v, uint32_t& d) {
            if (v == 0)
                return;
            // At weight 255 the whole of P is stored, its alpha included. Half coverage at half
            // opacity, 128 and 128, gives weight 64.
            const int w = a * v / 255;
            if (w == 255)
                d = p;
            else
                BlendRgbConst(&d, &p, w);
        }));
        return;
    case BltOp::Normal:
        if (a == 0)
            return;
        run([=](const uint8_t* v, uint32_t* d) {
            uint16_t t[kRowBlock];
            uint32_t s[kRowBlock];
            // Unlike the Multiply block, t holds only opacity times coverage; the alpha of P
            // travels in s.
            for (int32_t j = 0; j < kRowBlock; ++j) {
                t[j] = MulDiv255(ua, v[j]);
                s[j] = p;
            }
            NormalBlock(s, t, d);
        });
        return;
    case BltOp::Palette:
        // Here v is an index and not a coverage, so 0 is a colour like any other, and the table
        // must reach the highest index in the row.
        if (!palette)
            return;
        run(EachPixel([=](uint8_t v, uint32_t& d) { BlendRgbConst(&d, &palette[v], a); }));
        return;
    case BltOp::PaintInverse:
        if (a == 0)
            return;
        // Paints where the coverage is missing: v = 55 at full opacity gives weight 200, and v =
        // 255 keeps the pixel.
        run(EachPixel([=](uint8_t v, uint32_t& d) {
            if (v != 255)
                BlendRgbConst(&d, &p, a * (255 - v) / 255);
        }));
        return;
    case BltOp::ContrastMark:
        if (c.scaled)
            return;
        run(EachPixel([=](uint8_t v, uint32_t& d) {
            if (v == 0)
                return;
            // k is at most 127. Bytes below 128 rise to at most 254 and the others fall to at
            // least 1, so nothing carries into or borrows from a neighbouring byte. At full weight
            // 100 becomes 227 and 200 becomes 73. The loop runs to shift 32, so the alpha byte
            // moves as well.
            const uint32_t k = static_cast<uint32_t>((a * v / 255) * 127 / 255);
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t b = (d >> shift) & 255;
                out |= (b < 128 ? b + k : b - k) << shift;
            }
            d = out;
        }));
        return;
    case BltOp::NormalAlpha:
        if (a == 0)
            return;
        // A dab is mostly uncovered around it and wholly covered inside: a
        // block without coverage keeps its pixels, and one wholly covered
        // by a solid paint at full opacity takes it, whatever lies below.
        run([p, a, ua](const uint8_t* v, uint32_t* d) {
            // The OR of the bytes is 0 only if all of them are 0, and the AND is 255 only if all
            // are 255, so two running values classify the block without a branch per pixel.
            uint8_t any = 0, all = 255;
            for (int32_t j = 0; j < kRowBlock; ++j) {
                any |= v[j];
                all &= v[j];
            }
            if (any == 0)
                return;
            if (a == 255 && all == 255 && (p >> 24) == 255) {
                for (int32_t j = 0; j < kRowBlock; ++j)
                    d[j] = p;
                return;
            }
            if (a == 255)
                PaintOverFused<kRowBlock, true>(v, d, p, 255);
            else
                PaintOverFused<kRowBlock, false>(v, d, p, ua);
        });
        return;
    case BltOp::Add:
        if (a == 0)
            return;
        SharedCoverage(c, run, false);
        return;
    case BltOp::Multiply:
        if (a == 0 && c.scaled)
            return;
        SharedCoverage(c, run, false);
        return;
    // Erase, EraseInverse and Inverse arrive here; an op that SharedCoverage does not know changes
    // nothing.
    default:
        SharedCoverage(c, run, false);
        return;
    }
}

// The run objects share one call form: they take a block function and apply it along the row. The
// call is a template, so each op can pass its own lambda type.
template <typename Src> struct UnscaledRun {
    const Src* src;
    uint32_t* dst;
    int32_t count;
    template <typename Block> void operator()(Block block) const { RunBlocks(src, dst, count, block); }
};

// src stays at the start of the row, because pos and step alone say where to read.
template <typename Src> struct ScaledRun {
    const Src* src;
    int32_t pos, step;
    uint32_t* dst;
    int32_t count;
    template <typename Block> void operator()(Block block) const { RunBlocksScaled(src, pos, step, dst, count, block); }
};

// For sources that have no byte per pixel to point at: gather yields the coverage bytes. The call
// is const, so the position held in gather is not advanced by a run.
template <typename Gather> struct GatheredRun {
    Gather gather;
    uint32_t* dst;
    int32_t count;
    template <typename Block> void operator()(Block block) const { RunGathered<uint8_t>(dst, count, gather, block); }
};

template <typename Gather> GatheredRun<Gather> Gathered(Gather gather, uint32_t* dst, int32_t count)
{
    return { gather, dst, count };
}

void BltSpan1To32Body(const TBltInfo32* info, const uint8_t* src, int32_t sx, uint32_t* dst, int32_t dx, int32_t count)
{
    if (!info || !src || !dst || count < 1)
        return;
    const Cover c { *info, info->paintColor, info->opacity, false };
    int32_t at = sx;
    // The lambda is mutable and counts in its own copy of at, each call returning the next bit. It
    // must therefore be called once per pixel, in order.
    const auto bit = [src, at]() mutable { return static_cast<uint8_t>(TestBit(src, at++)); };
    Blt1To32(c, Gathered(bit, dst + dx, count));
}

void BltSpanScaled1To32Body(
    const TBltInfo32* info, const uint8_t* src, uint32_t* dst, int32_t dx, int32_t count, int32_t pos, int32_t step)
{
    if (!info || !src || !dst || count < 1)
        return;
    const Cover c { *info, info->paintColor, info->opacity, true };
    // Works like the counter of the unscaled form, but Next supplies the bit index from pos and
    // step.
    ScaledPosition at(pos, step);
    const auto bit
        = [src, at]() mutable { return static_cast<uint8_t>(TestBit(src, static_cast<int32_t>(at.Next()))); };
    Blt1To32(c, Gathered(bit, dst + dx, count));
}

void BltSpan8To32Body(const TBltInfo32* info, const uint8_t* src, int32_t sx, uint32_t* dst, int32_t dx, int32_t count)
{
    if (!info || !src || !dst || count < 1)
        return;
    // A paint colour of 0 means opaque black to the unscaled form.
    const uint32_t paint = info->paintColor == 0 ? kOpaqueBlack : info->paintColor;
    const Cover c { *info, paint, info->opacity, false };
    Blt8To32(c, UnscaledRun<uint8_t> { src + sx, dst + dx, count });
}

void BltSpanScaled8To32Body(
    const TBltInfo32* info, const uint8_t* src, uint32_t* dst, int32_t dx, int32_t count, int32_t pos, int32_t step)
{
    if (!info || !src || !dst || count < 1)
        return;
    // A paint colour of 0 is taken as it stands here, with alpha 0, and not turned into opaque
    // black.
    const Cover c { *info, info->paintColor, info->opacity, true };
    Blt8To32(c, ScaledRun<uint8_t> { src, pos, step, dst + dx, count });
}

void BltSpanMasked8To32Body(const TBltInfo32* info, const uint8_t* cover, int32_t cx, uint32_t* dst, int32_t dx,
    int32_t count, const uint8_t* mask)
{
    if (!info || !cover || !dst || !mask || count < 1)
        return;
    const int a = info->opacity;
    if (a == 0 || (info->op != BltOp::Normal && info->op != BltOp::NormalAlpha))
        return;
    const uint32_t p = info->paintColor;
    const uint32_t pA = p >> 24;
    const bool alpha = info->op == BltOp::NormalAlpha;
    // Coverage and mask share the offset cx, so both must be laid out alike.
    cover += cx;
    mask += cx;
    dst += dx;
    for (int32_t i = 0; i < count; ++i) {
        const int v = cover[i], m = mask[i];
        if (v == 0 || m == 0)
            continue;
        // The tests for 255 skip divisions that would not change the value. With v = 200 at full
        // opacity and m = 128, k is 128 * 200 / 255 = 100.
        int k = a == 255 ? v : a * v / 255;
        if (m != 255)
            k = m * k / 255;
        uint32_t& d = dst[i];
        if (!alpha) {
            if (k == 255) {
                d = (d & kAlpha) | (p & kRgb);
                continue;
            }
            // The alpha of P scales the weight: pA = 128 with k = 100 gives e = 50. A channel of
            // 100 under paint 200 then becomes (100 * 205 + 200 * 50) / 255 = 119.
            const int e = static_cast<int>(pA) * k / 255;
            uint32_t out = d & kAlpha;
            for (int shift = 0; shift < 24; shift += 8) {
                const int dc = static_cast<int>((d >> shift) & 255);
                const int pc = static_cast<int>((p >> shift) & 255);
                out |= static_cast<uint32_t>((dc * (255 - e) + pc * e) / 255) << shift;
            }
            d = out;
        } else if (pA == 255 && k == 255) {
            d = p;
        } else if ((d >> 24) == 0) {
            // A clear pixel has no colour worth mixing, so it takes that of P, and the weight goes
            // into its alpha instead.
            d = (p & kRgb) | static_cast<uint32_t>(static_cast<int>(pA) * k / 255) << 24;
        } else if ((d >> 24) == 255) {
            BlendPixel(&d, &p, k);
        } else {
            BlendOver(&d, &p, k);
        }
    }
}

} // namespace

void BltSpan1To32(const TBltInfo32* info, const uint8_t* src, int32_t sx, uint32_t* dst, int32_t dx, int32_t count)
{
    // The arguments go on unchecked here and in the functions below; the null and count tests are
    // in the bodies.
    Dispatch<BltSpan1To32Body>(info, src, sx, dst, dx, count);
}

void BltSpanScaled1To32(
    const TBltInfo32* info, const uint8_t* src, uint32_t* dst, int32_t dx, int32_t count, int32_t pos, int32_t step)
{
    Dispatch<BltSpanScaled1To32Body>(info, src, dst, dx, count, pos, step);
}

void BltSpan8To32(const TBltInfo32* info, const uint8_t* src, int32_t sx, uint32_t* dst, int32_t dx, int32_t count)
{
    Dispatch<BltSpan8To32Body>(info, src, sx, dst, dx, count);
}

void BltSpanScaled8To32(
    const TBltInfo32* info, const uint8_t* src, uint32_t* dst, int32_t dx, int32_t count, int32_t pos, int32_t step)
{
    Dispatch<BltSpanScaled8To32Body>(info, src, dst, dx, count, pos, step);
}

void BltSpanMasked8To32(const TBltInfo32* info, const uint8_t* cover, int32_t cx, uint32_t* dst, int32_t dx,
    int32_t count, const uint8_t* mask)
{
    Dispatch<BltSpanMasked8To32Body>(info, cover, cx, dst, dx, count, mask);
}

} // namespace kiln
