/*
 * Checks the 32-bit row functions that paint through a 1-bit or 8-bit source, unscaled, scaled and
 * masked, against per-pixel references. The sweeps take each CoverCase from AllCases, turn it into
 * a record, build the wanted row from the untouched destination, and compare it with what the row
 * function leaves. The references share the pixel kernels for some operations, so there they check
 * which kernel and weight a pixel gets, not the kernel's own arithmetic. One further test walks
 * every pair of coverage and base alpha, and the last two pin worked values and calls that must
 * change nothing.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "RowTestData.h"
#include "image/BitRows.h"
#include "image/PixelKernels.h"
#include "image/RowOps.h"
#include "image/TBltInfo32.h"

namespace kiln {
namespace {

using namespace row_test;

// c = (d (256 - C) + p C) >> 8 on the colour, alpha kept.
uint32_t MixPaint(uint32_t p, uint32_t d, int c)
{
    // C stays within 0 to 255, so the base never drops out fully: white at C 255 over black gives
    // 65025 >> 8 = 254. Callers that need the exact paint return it before coming here.
    return MapRgb(p, d, [c](int pc, int dc) { return (dc * (256 - c) + pc * c) >> 8; });
}

// One pixel of BltSpan1To32 / BltSpanScaled1To32 for a source bit.
uint32_t Reference1(const TBltInfo32& info, bool bit, uint32_t d, bool scaled)
{
    const int a = info.opacity;
    const uint32_t p = info.paintColor;
    const int pA = int(p >> 24), dA = int(d >> 24);
    const int op = int(info.op);
    // Codes 0 and 2 ignore opacity, and the scaled form has no such early way out. Scaled code 25
    // at opacity 0 therefore still puts the paint's colour under a clear pixel: 0xff336699 over
    // 0x00ffffff gives 0x00336699.
    if (!scaled && a == 0 && op != 0 && op != 2)
        return d;
    switch (op) {
    case 0:
        return bit ? 0xff000000u : 0xffffffffu;
    case 2:
        return !scaled && bit ? 0xff000000u : d;
    case 3: {
        if (!bit)
            return d;
        // All four bytes are turned over, so at opacity 255 the alpha is inverted too: 0xff204060
        // becomes 0x00dfbf9f.
        const uint32_t inv = ~d;
        if (a == 255)
            return inv;
        BlendRgbConst(&d, &inv, a);
        return d;
    }
    case 12:
        // This code keeps the base alpha, so a clear pixel is left as it is.
        if (!bit || dA == 0)
            return d;
        // Full paint is written directly, since MixPaint would keep 1/256 of the base.
        if (pA == 255 && a == 255)
            return (d & 0xff000000u) | (p & 0xffffffu);
        return MixPaint(p, d, (pA * (a + 1)) >> 8);
    case 13:
        if (bit) {
            // The alpha kernel needs both the flag and the unscaled form; scaled rows use the
            // colour kernel whatever the flag says.
            if (info.destHasAlpha && !scaled)
                MultiplyOverAlpha(&d, &p, a);
            else
                MultiplyRgbAlpha(&d, &p, a);
        }
        return d;
    case 14:
        if (bit)
            AddRgbAlpha(&d, &p, a);
        return d;
    case 21:
    case 22:
        // Code 21 acts on set bits and code 22 on clear ones; the comparison is true for exactly
        // the bits each must skip.
        if (bit != (op == 21))
            return d;
        // Opacity is subtracted from the alpha and stops at 0: alpha 200 at opacity 128 leaves 72,
        // alpha 100 leaves 0.
        return (d & 0xffffffu) | uint32_t(a == 255 ? 0 : std::max(0, dA - a)) << 24;
    case 23:
        if (!bit)
            return d;
        if (info.destHasAlpha && !scaled) {
            InverseOverAlpha(&d, &p, a);
            return d;
        }
        return MapRgb(p, d, [a](int pc, int dc) {
            // The paint steers the strength channel by channel: at opacity 255 a paint channel of
            // 0 inverts the base fully and one of 255 leaves it alone.
            const int k = a * (255 - pc) / 255;
            // Division cuts towards zero, also below it: k 128 on a base of 200 gives -18560 / 255
            // = -72 and so 128. A shift would round down instead and differ by one on bright
            // bases.
            return dc + k * (255 - 2 * dc) / 255;
        });
    case 25:
        if (!bit)
            return d;
        // A clear base has no colour to mix with, so it takes the paint's, with alpha scaled by
        // opacity: alpha 128 at opacity 127 becomes (128 * 128) >> 8 = 64.
        if (dA == 0)
            return a == 255 ? p : (p & 0xffffffu) | uint32_t((pA * (a + 1)) >> 8) << 24;
        if (pA == 255 && a == 255)
            return p;
        // An opaque base stays opaque, so a colour mix is enough; the translucent ones left over
        // need BlendOver.
        if (dA == 255)
            return MixPaint(p, d, (pA * (a + 1)) >> 8);
        BlendOver(&d, &p, a);
        return d;
    default:
        return d;
    }
}

// One pixel of BltSpan8To32 / BltSpanScaled8To32 for a coverage byte v; p
// is the colour the call paints.
uint32_t Reference8(const TBltInfo32& info, uint32_t p, int v, uint32_t d, bool scaled)
{
    const int a = info.opacity;
    const int pA = int(p >> 24), dA = int(d >> 24);
    const int k = a == 255 ? v : a * v / 255;
    switch (int(info.op)) {
    case 4: {
        if (v == 0)
            return d;
        const int c = a * v / 255;
        // At full weight the paint is written whole, its alpha included, even when that alpha is
        // below 255.
        if (c == 255)
            return p;
        BlendRgbConst(&d, &p, c);
        return d;
    }
    case 12: {
        if (a == 0)
            return d;
        // The paint's alpha does not enter this weight, unlike code 12 for a 1-bit source.
        const int c = a * v / 255;
        if (c == 0)
            return d;
        if (c == 255)
            return (d & 0xff000000u) | (p & 0xffffffu);
        return MapRgb(p, d, [c](int pc, int dc) {
            // The shift pair stands in for a division by 255. With both channels at 255, w is
            // 65282 and the result would be 65537 >> 8 = 256, which is why the minimum is needed.
            const int w = pc * (c + 1) + dc * (255 - c) + 2;
            return std::min(255, (w + (w >> 8)) >> 8);
        });
    }
    case 13:
        // At opacity 0 only the scaled form stops here; the unscaled one goes on to its kernel
        // with a weight of 0.
        if (v == 0 || (scaled && a == 0))
            return d;
        if (info.destHasAlpha && !scaled)
            MultiplyOverAlpha(&d, &p, k);
        else
            MultiplyRgbAlpha(&d, &p, k);
        return d;
    case 14:
        if (a == 0 || v == 0)
            return d;
        AddRgbAlpha(&d, &p, k);
        return d;
    case 17:
        // For this code v is an index into the palette and not a coverage, and the paint colour is
        // not used.
        if (!info.palette)
            return d;
        BlendRgbConst(&d, &info.palette[v], a);
        return d;
    case 18: {
        if (a == 0 || v == 255)
            return d;
        // The source counts in reverse: v 255 leaves the pixel and v 0 paints at the full opacity.
        // A weight of 255 gives the paint exactly, as (pc * 256) >> 8.
        const int t = a * (255 - v) / 255;
        return MapRgb(p, d, [t](int pc, int dc) { return (pc * (t + 1) + dc * (255 - t)) >> 8; });
    }
    case 21:
    case 22: {
        // Code 21 erases by the coverage and code 22 by what the coverage leaves out.
        const int w = int(info.op) == 21 ? v : 255 - v;
        if (w == 0)
            return d;
        const int e = a == 255 ? w : a * w / 255;
        return (d & 0xffffffu) | uint32_t(e == 255 ? 0 : std::max(0, dA - e)) << 24;
    }
    case 23:
        if (v == 0)
            return d;
        if (info.destHasAlpha && !scaled) {
            InverseOverAlpha(&d, &p, a * v / 255);
            return d;
        }
        return MapRgb(p, d, [&](int pc, int dc) {
            const int kk = a * (255 - pc) / 255;
            if (v == 255 && a == 255)
                return dc + kk * (255 - 2 * dc) / 255;
            const int c = a * v / 255;
            // Adding 1 lets a weight of 255 keep kk whole, as in (200 * 256) >> 8 = 200.
            const int w = (kk * (c + 1)) >> 8;
            return dc + w * (255 - 2 * dc) / 255;
        });
    case 24: {
        if (scaled || v == 0)
            return d;
        // The step is at most 127, so no byte can leave its range: 127 rises to 254 and 128 falls
        // to 1 at most.
        const int step = (a * v / 255) * 127 / 255;
        uint32_t out = 0;
        // The loop takes in the alpha byte along with the three colours.
        for (int b = 0; b < 4; ++b) {
            const int x = Channel(d, b);
            out = WithChannel(out, b, x < 128 ? x + step : x - step);
        }
        return out;
    }
    case 25: {
        if (a == 0 || v == 0)
            return d;
        const int c = (v * (a + 1)) >> 8;
        // The new alpha is the coverage by opacity alone; the paint's own alpha is left out here
        // and in the opaque mix below.
        if (dA == 0)
            return (p & 0xffffffu) | uint32_t(a == 255 ? v : c) << 24;
        if (pA == 255 && a == 255 && v == 255)
            return p;
        if (dA == 255)
            return MixPaint(p, d, c);
        BlendOver(&d, &p, c);
        return d;
    }
    default:
        return d;
    }
}

// One setting of the sweep; the source and destination rows are drawn separately for each case and
// length.
struct CoverCase {
    int op;
    int opacity;
    bool destHasAlpha;
    uint32_t paint;
};

std::vector<CoverCase> AllCases()
{
    std::vector<CoverCase> v;
    // The three paints are zero, which the unscaled 8-bit form treats specially, one opaque and
    // one with alpha 128, so the branches on paint alpha are all reached.
    for (int op = -2; op <= 28; ++op)
        for (int a : kOpacities)
            for (bool alpha : { false, true })
                for (uint32_t paint : { 0u, 0xff336699u, 0x80fedcbau })
                    v.push_back({ op, a, alpha, paint });
    return v;
}

std::string Describe(const CoverCase& c, int32_t n)
{
    return "op " + std::to_string(c.op) + " opacity " + std::to_string(c.opacity) + " destHasAlpha "
        + std::to_string(c.destHasAlpha) + " paint " + std::to_string(c.paint) + " count " + std::to_string(n);
}

std::vector<uint32_t> Palette()
{
    // There must be 256 entries, since any source byte can be used as an index.
    return Pixels(256, 99);
}

TBltInfo32 Record(const CoverCase& c, const std::vector<uint32_t>& palette)
{
    TBltInfo32 info;
    info.op = static_cast<BltOp>(c.op);
    info.opacity = uint8_t(c.opacity);
    info.destHasAlpha = c.destHasAlpha;
    info.paintColor = c.paint;
    // The record only points into the vector, so the palette has to outlive it; the sweeps keep
    // theirs outside the case loop.
    info.palette = palette.data();
    return info;
}

TEST(RowOpsCover32, BltSpan1To32AndItsScaledForm)
{
    ForEachBuild([&] {
        const std::vector<uint32_t> palette = Palette();
        // The seed starts again inside the lambda, so each run of it sees the same rows. A failed
        // ASSERT also leaves just the lambda, not the whole test.
        uint32_t seed = 1;
        for (const CoverCase& c : AllCases()) {
            const TBltInfo32 info = Record(c, palette);
            for (int32_t n : kLengths) {
                const std::vector<uint8_t> bits = Bytes(size_t(n) / 4 + 4, seed++);
                std::vector<uint32_t> dst = Pixels(size_t(n) + 3, seed++);
                std::vector<uint32_t> want = dst;
                // Bit 5 and pixel 3 start the span away from a byte edge and from the start of the
                // row.
                for (int32_t i = 0; i < n; ++i)
                    want[size_t(i) + 3] = Reference1(info, TestBit(bits.data(), 5 + i), dst[size_t(i) + 3], false);
                BltSpan1To32(&info, bits.data(), 5, dst.data(), 3, n);
                ASSERT_EQ(dst, want) << Describe(c, n);

                dst = Pixels(size_t(n), seed++);
                want = dst;
                // Positions are 16.16 fixed point: a start of 0.25 and a step of 0.46875 sample
                // bits 0, 0, 1, 1, 2, so a source bit serves about two pixels.
                const int32_t pos = 0x4000, step = 0x7800;
                for (int32_t i = 0; i < n; ++i)
                    want[size_t(i)]
                        = Reference1(info, TestBit(bits.data(), (pos + i * step) >> 16), dst[size_t(i)], true);
                BltSpanScaled1To32(&info, bits.data(), dst.data(), 0, n, pos, step);
                ASSERT_EQ(dst, want) << "scaled " << Describe(c, n);
            }
        }
    });
}

TEST(RowOpsCover32, BltSpan8To32AndItsScaledForm)
{
    ForEachBuild([&] {
        const std::vector<uint32_t> palette = Palette();
        uint32_t seed = 500;
        for (const CoverCase& c : AllCases()) {
            const TBltInfo32 info = Record(c, palette);
            for (int32_t n : kLengths) {
                const std::vector<uint8_t> cover = Bytes(size_t(n) + 2, seed++);
                std::vector<uint32_t> dst = Pixels(size_t(n) + 1, seed++);
                std::vector<uint32_t> want = dst;
                // The unscaled form paints opaque black for a paint colour of 0.
                const uint32_t p = c.paint == 0 ? 0xff000000u : c.paint;
                for (int32_t i = 0; i < n; ++i)
                    want[size_t(i) + 1] = Reference8(info, p, cover[size_t(i) + 2], dst[size_t(i) + 1], false);
                BltSpan8To32(&info, cover.data(), 2, dst.data(), 1, n);
                ASSERT_EQ(dst, want) << Describe(c, n);

                dst = Pixels(size_t(n), seed++);
                want = dst;
                // The start is 0.125. Lengths that leave 1 on division by 4 step by exactly one
                // source byte, and the rest step by 1.1875 and so skip some.
                const int32_t pos = 0x2000, step = n % 4 == 1 ? 0x10000 : 0x13000;
                // The size is taken from the position one past the last sample, which covers every
                // read: for n 8 that is 9.625, so 10 bytes, while the last sample is byte 8.
                const std::vector<uint8_t> wide = Bytes(size_t((int64_t(step) * n + pos) >> 16) + 1, seed++);
                for (int32_t i = 0; i < n; ++i)
                    want[size_t(i)]
                        = Reference8(info, c.paint, wide[size_t((pos + i * step) >> 16)], dst[size_t(i)], true);
                BltSpanScaled8To32(&info, wide.data(), dst.data(), 0, n, pos, step);
                ASSERT_EQ(dst, want) << "scaled " << Describe(c, n);
            }
        }
    });
}

TEST(RowOpsCover32, NormalAlphaOfEightBitCoverageIsExactForEveryCoverageAndBaseAlpha)
{
    // A pen's dab onto a layer: every (coverage, base alpha) pair, the
    // base's three channels unlike one another and unlike the paint's,
    // under paints solid, half and barely covering, at every class of
    // opacity, in rows of odd lengths that start off the block grid, both
    // unscaled and scaled (at 100 %, the same samples), so every block and
    // padded tail meets clear, opaque and translucent bases under every
    // coverage.
    std::vector<uint8_t> cover(65536);
    std::vector<uint32_t> base(65536);
    std::mt19937 rng(2027);
    for (uint32_t k = 0; k < 65536; ++k) {
        // The high byte of k is the coverage and the low byte the base alpha, so 65536 pixels hold
        // each pair once.
        cover[k] = uint8_t(k >> 8);
        base[k] = (k & 255) << 24 | (rng() & 0xffffffu);
    }
    // One round of lengths adds up to 554, which is no multiple of 4 or 8, so later rounds start
    // at other offsets within a block.
    const int32_t lengths[] = { 37, 1, 255, 64, 3, 130, 31, 33 };
    ForEachBuild([&] {
        for (uint32_t paint : { 0xff3a96c5u, 0x80fe01b7u, 0x0107f080u })
            for (int a : { 255, 254, 200, 128, 77, 2, 1 })
                for (bool scaled : { false, true }) {
                    TBltInfo32 info;
                    info.op = BltOp::NormalAlpha;
                    info.opacity = uint8_t(a);
                    info.paintColor = paint;
                    std::vector<uint32_t> got = base, want = base;
                    // The reference reads base rather than got, so the order of the runs cannot
                    // affect it.
                    for (size_t i = 0; i < want.size(); ++i)
                        want[i] = Reference8(info, paint, cover[i], base[i], scaled);
                    for (int32_t at = 0, k = 0; at < 65536; ++k) {
                        // The last run is cut to fit: after 118 rounds 164 pixels remain, taken as
                        // 37, 1 and then 126 of the 255.
                        const int32_t n = std::min(lengths[k % 8], 65536 - at);
                        if (scaled)
                            BltSpanScaled8To32(&info, cover.data() + at, got.data(), at, n, 0, 0x10000);
                        else
                            BltSpan8To32(&info, cover.data(), at, got.data(), at, n);
                        at += n;
                    }
                    // Comparing pixel by pixel lets the message recover coverage and base alpha
                    // from the index.
                    for (size_t i = 0; i < got.size(); ++i)
                        ASSERT_EQ(got[i], want[i])
                            << "paint " << std::hex << paint << std::dec << " opacity " << a
                            << (scaled ? " scaled" : "") << " coverage " << (i >> 8) << " base alpha " << (i & 255);
                }
    });
}

TEST(RowOpsCover32, BltSpanMasked8To32)
{
    ForEachBuild([&] {
        uint32_t seed = 900;
        for (const CoverCase& c : AllCases()) {
            TBltInfo32 info;
            // The case's destHasAlpha is not passed on, as this reference does not depend on it.
            info.op = static_cast<BltOp>(c.op);
            info.opacity = uint8_t(c.opacity);
            info.paintColor = c.paint;
            const uint32_t p = c.paint;
            const int a = c.opacity, pA = int(p >> 24);
            for (int32_t n : kLengths) {
                const std::vector<uint8_t> cover = Bytes(size_t(n) + 1, seed++);
                const std::vector<uint8_t> mask = Bytes(size_t(n) + 1, seed++);
                std::vector<uint32_t> dst = Pixels(size_t(n), seed++);
                std::vector<uint32_t> want = dst;
                for (int32_t i = 0; i < n; ++i) {
                    const int v = cover[size_t(i) + 1], m = mask[size_t(i) + 1];
                    // A reference into want, so the branches write in place and continue leaves
                    // the pixel unchanged.
                    uint32_t& d = want[size_t(i)];
                    if ((c.op != 12 && c.op != 25) || a == 0 || v == 0 || m == 0)
                        continue;
                    // Opacity is applied before the mask and each step is cut: v 200 at opacity
                    // 128 gives 100, and a mask of 100 brings that to 39.
                    int k = v;
                    if (a != 255)
                        k = a * k / 255;
                    if (m != 255)
                        k = m * k / 255;
                    if (c.op == 12) {
                        if (k == 255) {
                            d = (d & 0xff000000u) | (p & 0xffffffu);
                        } else {
                            // With a mask the paint's alpha does weigh in: alpha 128 and k 100
                            // give 12800 / 255 = 50.
                            const int e = pA * k / 255;
                            d = MapRgb(p, d, [e](int pc, int dc) { return (dc * (255 - e) + pc * e) / 255; });
                        }
                    } else if (pA == 255 && k == 255) {
                        d = p;
                    } else if ((d >> 24) == 0) {
                        // The paint's alpha scales the new alpha here, which the unmasked
                        // reference leaves out.
                        d = (p & 0xffffffu) | uint32_t(k == 255 ? pA : pA * k / 255) << 24;
                    } else if ((d >> 24) == 255) {
                        BlendPixel(&d, &p, k);
                    } else {
                        BlendOver(&d, &p, k);
                    }
                }
                // One offset serves both the coverage and the mask, so the reference reads them at
                // the same index.
                BltSpanMasked8To32(&info, cover.data(), 1, dst.data(), 0, n, mask.data());
                ASSERT_EQ(dst, want) << Describe(c, n);
            }
        }
    });
}

TEST(RowOpsCover32, ListedCases)
{
    TBltInfo32 info;
    // ContrastMark at full coverage moves every byte by 127.
    info.op = BltOp::ContrastMark;
    const uint8_t full = 255;
    // The bytes 128 and 127 sit on either side of the turning point and so move in opposite
    // directions.
    uint32_t d = 0xc8807f00u; // 200, 128, 127, 0
    BltSpan8To32(&info, &full, 0, &d, 0, 1);
    EXPECT_EQ(d, 0x4901fe7fu); // 73, 1, 254, 127
    // ContrastMark at opacity 128: step (128 * 255 / 255) * 127 / 255 = 63.
    info.opacity = 128;
    d = 0x00ff0080u;
    BltSpan8To32(&info, &full, 0, &d, 0, 1);
    // 0 rises to 63, 255 falls to 192 and 128 falls to 65.
    EXPECT_EQ(d, 0x3fc03f41u);

    // A paint colour of 0 is opaque black unscaled, transparent black scaled;
    // NormalAlpha then leaves a half-covered pixel alone in the scaled form.
    info.op = BltOp::Normal;
    info.opacity = 255;
    info.paintColor = 0;
    d = 0x80ffffffu;
    BltSpan8To32(&info, &full, 0, &d, 0, 1);
    // Normal changes the colour only, so alpha 0x80 stays.
    EXPECT_EQ(d, 0x80000000u);
    info.op = BltOp::NormalAlpha;
    d = 0x80ffffffu;
    BltSpan8To32(&info, &full, 0, &d, 0, 1);
    // NormalAlpha at full coverage replaces the pixel, alpha included.
    EXPECT_EQ(d, 0xff000000u);
    d = 0x80ffffffu;
    BltSpanScaled8To32(&info, &full, &d, 0, 1, 0, 0x10000);
    // The paint's alpha is 0 in this form, so compositing it adds nothing to the white pixel.
    EXPECT_EQ(d, 0x80ffffffu);
}

TEST(RowOpsCover32, NothingForNullRowsOrCountsBelowOne)
{
    TBltInfo32 info;
    // With opaque black at full coverage, any pixel written by mistake would turn from white to
    // black.
    info.op = BltOp::NormalAlpha;
    info.paintColor = 0xff000000u;
    const uint8_t cover[2] = { 255, 255 };
    uint32_t d[2] = { 0xffffffffu, 0xffffffffu };
    BltSpan8To32(&info, cover, 0, d, 0, 0);
    BltSpan8To32(&info, cover, 0, d, 0, -3);
    BltSpan1To32(&info, cover, 0, d, 0, -1);
    BltSpanScaled8To32(&info, nullptr, d, 0, 2, 0, 0x10000);
    BltSpanScaled1To32(&info, cover, d, 0, 0, 0, 0x10000);
    BltSpanMasked8To32(&info, cover, 0, d, 0, 2, nullptr);
    EXPECT_EQ(d[0], 0xffffffffu);
    EXPECT_EQ(d[1], 0xffffffffu);
}

} // namespace
} // namespace kiln
