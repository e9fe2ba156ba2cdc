/*
 * Compares each blend kernel with a plain per-channel formula that must match it bit for bit,
 * truncation included. kKernels pairs the two, and EveryKernelMatchesItsFormula feeds both the
 * same pixels and weights through Split and Join. The later tests pin single results worked out by
 * hand, the 8-bit kernels, the 2 x 2 averages, the lookup tables of CBltTable and the list of
 * operations that skip an empty source. A changed rounding step in a kernel needs the same change
 * in its reference.
 */
#include "image/PixelKernels.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "image/BltOp.h"
#include "image/CBltTable.h"

namespace kiln {
namespace {

// Channels of a pixel 0xAARRGGBB: c[0] blue .. c[3] alpha.
struct Px {
    // Ints rather than bytes, so a formula can leave 0..255 before it is clamped. Join does not
    // mask, so a reference has to finish in range or it spills into the next channel.
    int c[4];
};

Px Split(uint32_t v)
{
    return { { int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255), int(v >> 24) } };
}

uint32_t Join(const Px& p)
{
    return uint32_t(p.c[0]) | uint32_t(p.c[1]) << 8 | uint32_t(p.c[2]) << 16 | uint32_t(p.c[3]) << 24;
}

int Clamp(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

using Kernel = void (*)(void*, const void*, int);
using Reference = std::function<void(Px& d, const Px& s, int a)>;

// The stated formulas, written out per channel.
struct KernelCase {
    const char* name;
    Kernel kernel;
    Reference reference;
};

bool WhiteRgb(const Px& s)
{
    return s.c[0] == 255 && s.c[1] == 255 && s.c[2] == 255;
}

// The frame the alpha-aware multiply and inverse share: the composite o and
// the effect e(d, s, s1) mixed by how far the destination was covered.
template <typename Effect> void OverAlphaReference(Px& d, const Px& s, int a, Effect effect)
{
    // sw is the source alpha times the weight, on a scale of 65025, and s1 the same on a scale of
    // 255. den is 255 times the resulting alpha and is zero only when source and destination are
    // both fully clear.
    const int sw = s.c[3] * a, s1 = sw / 255, dA = d.c[3];
    const int den = sw + 255 * dA - s1 * dA;
    if (den == 0)
        return;
    // q decides the mix. Over an opaque destination it is 255 and only the effect counts; over a
    // clear one it is 0 and only the composite o is left. wd truncates after the subtraction,
    // unlike the weight in BlendOver: sw = 16384 gives 190 here, while 255 - 64 is 191.
    const int wd = dA * ((65025 - sw) / 255), oA = den / 255, q = oA * dA / 255;
    for (int k = 0; k < 3; ++k) {
        const int o = (d.c[k] * wd + s.c[k] * sw) / den;
        d.c[k] = (effect(d.c[k], s.c[k], s1) * q + (255 - q) * o) / 255;
    }
    d.c[3] = oA;
}

const KernelCase kKernels[] = {
    { "BlendRgbConst", BlendRgbConst,
        [](Px& d, const Px& s, int a) {
            // The weights a + 1 and 255 - a add up to 256, which is why a shift by 8 can stand for
            // the division.
            for (int k = 0; k < 3; ++k)
                d.c[k] = (s.c[k] * (a + 1) + d.c[k] * (255 - a)) >> 8;
        } },
    { "AddRgbConst", AddRgbConst,
        [](Px& d, const Px& s, int a) {
            // The product is cut before it is added, so a source value of 1 adds nothing even at
            // full weight: 255 >> 8 = 0.
            for (int k = 0; k < 3; ++k)
                d.c[k] = Clamp(d.c[k] + ((s.c[k] * a) >> 8));
        } },
    { "SubRgbConst", SubRgbConst,
        [](Px& d, const Px& s, int a) {
            for (int k = 0; k < 3; ++k)
                d.c[k] = Clamp(d.c[k] - ((s.c[k] * a) >> 8));
        } },
    { "MultiplyRgbConst", MultiplyRgbConst,
        [](Px& d, const Px& s, int a) {
            // Without this return white would still darken: the factor 255 turns 48 into (255 *
            // 48) >> 8 = 47.
            if (WhiteRgb(s))
                return;
            for (int k = 0; k < 3; ++k) {
                // The factor slides from the source value at weight 255 towards 255 as the weight
                // falls. Doubling after the shift loses the lowest bit, so that order matters.
                const int m = Clamp(s.c[k] + 2 * (((255 - s.c[k]) * (128 * (255 - a))) >> 16));
                d.c[k] = (m * d.c[k]) >> 8;
            }
        } },
    { "BlendPixel", BlendPixel,
        [](Px& d, const Px& s, int a) {
            const int t = a * s.c[3] / 255;
            // A zero weight has to return early, because the formula below would still darken: 128
            // * 255 >> 8 = 127.
            if (t == 0)
                return;
            for (int k = 0; k < 3; ++k)
                d.c[k] = (s.c[k] * (t + 1) + d.c[k] * (255 - t)) >> 8;
        } },
    { "AddRgbAlpha", AddRgbAlpha,
        [](Px& d, const Px& s, int a) {
            const int t = a * s.c[3] / 255;
            if (t == 0)
                return;
            for (int k = 0; k < 3; ++k)
                d.c[k] = Clamp(d.c[k] + ((s.c[k] * t) >> 8));
        } },
    { "MultiplyRgbAlpha", MultiplyRgbAlpha,
        [](Px& d, const Px& s, int a) {
            const int t = a * s.c[3] / 255;
            if (t == 0 || WhiteRgb(s))
                return;
            for (int k = 0; k < 3; ++k) {
                // Adding 2 and then v >> 8 before the shift stands in for a division by 255. If a
                // single channel is 255, v is 255 * 256 + 2 = 65282 and the result would be 256,
                // hence the min. With m = 255 the second step gives the old value back: 200 stays
                // 200.
                const int v = s.c[k] * (t + 1) + 255 * (255 - t) + 2;
                const int m = std::min(255, (v + (v >> 8)) >> 8);
                const int w = m * d.c[k] + 2;
                d.c[k] = (w + (w >> 8)) >> 8;
            }
        } },
    { "BlendOver", BlendOver,
        [](Px& d, const Px& s, int a) {
            const int sw = s.c[3] * a, sa = sw / 255;
            const int den = sw + 255 * d.c[3] - sa * d.c[3];
            if (den == 0)
                return;
            // wd and sw add up to den exactly, so the quotient is a weighted mean that stays
            // between the two colours.
            const int wd = (255 - sa) * d.c[3];
            for (int k = 0; k < 3; ++k)
                if (s.c[k] != d.c[k])
                    d.c[k] = (d.c[k] * wd + s.c[k] * sw) / den;
            d.c[3] = den / 255;
        } },
    { "MultiplyOverAlpha", MultiplyOverAlpha,
        [](Px& d, const Px& s, int a) {
            // The factor runs from 255 with no coverage, which changes nothing, to the source
            // value at full coverage.
            OverAlphaReference(
                d, s, a, [](int dc, int sc, int s1) { return dc * ((255 * (255 - s1) + sc * s1) / 255) / 255; });
        } },
    { "InverseOverAlpha", InverseOverAlpha,
        [](Px& d, const Px& s, int a) {
            OverAlphaReference(d, s, a, [](int dc, int sc, int s1) {
                // White gives kk = 0 and no change; black at full coverage gives 255 - dc. The
                // product may be negative and its division truncates towards zero: dc = 200 with
                // kk = 128 gives -18560 / 255 = -72, so 128. A shift would round down instead and
                // give 127.
                const int kk = s1 * (255 - sc) / 255;
                return dc + kk * (255 - 2 * dc) / 255;
            });
        } },
    { "BlendRgbConstExact", BlendRgbConstExact,
        [](Px& d, const Px& s, int a) {
            if (a == 0)
                return;
            // Dividing by 255 keeps both ends exact, unlike the shift in BlendRgbConst, which
            // lowers 255 at weight 0.
            for (int k = 0; k < 3; ++k)
                d.c[k] = a == 255 ? s.c[k] : (s.c[k] * a + d.c[k] * (255 - a)) / 255;
        } },
    { "BlendRgbAlphaExact", BlendRgbAlphaExact,
        [](Px& d, const Px& s, int a) {
            if (a == 0 || s.c[3] == 0)
                return;
            const int f = s.c[3] * a / 255;
            for (int k = 0; k < 3; ++k)
                d.c[k] = (s.c[3] == 255 && a == 255) ? s.c[k] : ((255 - f) * d.c[k] + s.c[k] * f) / 255;
        } },
};

// Channel values that reach the ends and the middle of every formula.
const int kLevels[] = { 0, 1, 2, 63, 127, 128, 129, 200, 254, 255 };

TEST(PixelKernels, EveryKernelMatchesItsFormula)
{
    for (const KernelCase& kc : kKernels) {
        int mismatches = 0;
        for (int sa : kLevels)
            for (int da : kLevels)
                for (int a : kLevels)
                    for (int sv : kLevels)
                        for (int dv : kLevels) {
                            // The three colours differ so that mixed-up channels show. Blue and
                            // green of the source add up to 255, so pure white never comes up
                            // here; SimdResultsAreTheProgramsResults passes it to
                            // MultiplyRgbConst.
                            const uint32_t s = Join({ { sv, 255 - sv, sv / 2, sa } });
                            const uint32_t d0 = Join({ { dv, dv / 3, 255 - dv, da } });
                            uint32_t d = d0;
                            kc.kernel(&d, &s, a);
                            Px expect = Split(d0);
                            kc.reference(expect, Split(s), a);
                            // Whole pixels are compared, so a kernel that should leave alpha alone
                            // is held to that too. Only the first three mismatches are printed,
                            // out of 100,000 combinations per kernel; the count below still fails
                            // for the rest.
                            if (d != Join(expect) && ++mismatches < 4)
                                ADD_FAILURE() << kc.name << " s=" << std::hex << s << " d=" << d0 << std::dec
                                              << " a=" << a << ": got " << std::hex << d << " want " << Join(expect);
                        }
        EXPECT_EQ(mismatches, 0) << kc.name;
    }
}

uint32_t Apply(Kernel k, uint32_t d, uint32_t s, int a)
{
    k(&d, &s, a);
    return d;
}

TEST(PixelKernels, BlendRgbConstAtTheEndsOfTheWeight)
{
    // Weight 0 still pulls 255 down to 254; 255 copies the colour, keeps alpha.
    EXPECT_EQ(Apply(BlendRgbConst, 0x80ffffffu, 0xff000000u, 0), 0x80fefefeu);
    EXPECT_EQ(Apply(BlendRgbConst, 0x80123456u, 0x00abcdefu, 255), 0x80abcdefu);
}

TEST(PixelKernels, SimdResultsAreTheProgramsResults)
{
    // Source alpha 0: BlendPixel leaves the pixel alone.
    EXPECT_EQ(Apply(BlendPixel, 0xff808080u, 0x00ffffffu, 255), 0xff808080u);
    // 255 + 0 at full weight: (255 * 255) >> 8 = 254.
    EXPECT_EQ(Apply(AddRgbConst, 0xff000000u, 0x00ffffffu, 255), 0xfffefefeu);
    // A white source is skipped; weight 0 with black still darkens a little.
    EXPECT_EQ(Apply(MultiplyRgbConst, 0xff102030u, 0xffffffffu, 100), 0xff102030u);
    // The factor is 2 * ((255 * 32640) >> 16) = 254, and (254 * 200) >> 8 = 198, which is 0xc6.
    EXPECT_EQ(Apply(MultiplyRgbConst, 0xffc8c8c8u, 0xff000000u, 0), 0xffc6c6c6u);
}

// In the first check the new alpha is 0xc0 * 200 / 255 = 38400 / 255 = 150, which is 0x96.
TEST(PixelKernels, BlendOverOntoClearAndEqualBytes)
{
    // Onto alpha 0: the source colour with alpha sA * a / 255.
    EXPECT_EQ(Apply(BlendOver, 0x00000000u, 0xc0336699u, 200), 0x96336699u);
    // Nothing to composite: unchanged.
    EXPECT_EQ(Apply(BlendOver, 0x00123456u, 0x00abcdefu, 255), 0x00123456u);
    // A byte already equal to the source is never rewritten.
    uint32_t d = 0x40ff00ffu;
    const uint32_t s = 0x80ff8000u;
    BlendOver(&d, &s, 255);
    EXPECT_EQ(d >> 16 & 255, 0xffu);
}

TEST(PixelKernels, EightBitKernels)
{
    struct Case {
        void (*kernel)(uint8_t*, const uint8_t*, int);
        uint8_t d, s;
        int a;
        uint8_t want;
    };
    // The expected values truncate: blending 10 and 200 at 128 gives 26870 / 255 = 105, and adding
    // 100 at 128 adds 12800 / 255 = 50.
    const Case cases[] = {
        { Blend8, 10, 200, 0, 10 },
        { Blend8, 10, 200, 255, 200 },
        { Blend8, 10, 200, 128, (200 * 128 + 127 * 10) / 255 },
        { AddSat8, 200, 100, 255, 255 },
        { AddSat8, 100, 100, 128, 100 + 128 * 100 / 255 },
        { SubSat8, 50, 100, 255, 0 },
        { SubSat8, 200, 100, 128, 200 - 128 * 100 / 255 },
    };
    for (const Case& c : cases) {
        uint8_t d = c.d;
        c.kernel(&d, &c.s, c.a);
        EXPECT_EQ(d, c.want) << int(c.d) << " " << int(c.s) << " " << c.a;
    }
}

TEST(PixelKernels, Averages)
{
    // Colour weighted by alpha; alpha the plain mean.
    const uint32_t px[4] = { 0xff0000ffu, 0x00ffffffu, 0xff000000u, 0x00000000u };
    EXPECT_EQ(AverageRgba2x2(px, 2), 0x7f00007fu);
    // With an alpha sum of 0 there is no weight to divide by, and the result is 0 rather than
    // white.
    const uint32_t clear[4] = { 0x00ffffffu, 0x00ffffffu, 0x00ffffffu, 0x00ffffffu };
    EXPECT_EQ(AverageRgba2x2(clear, 2), 0u);
    const uint32_t opaque[4] = { 0xff010203u, 0xff020304u, 0xff030405u, 0xff040506u };
    EXPECT_EQ(AverageRgba2x2(opaque, 2), 0xff020304u);
    // The second argument is the row stride in pixels, so the two 9s are outside the block: (1 + 2
    // + 3 + 4) / 4 = 2.
    const uint8_t gray[6] = { 1, 2, 9, 3, 4, 9 };
    EXPECT_EQ(AverageGray2x2(gray, 3), 2);
}

TEST(CBltTable, Contents)
{
    const CBltTable& t = GetBltTable();
    EXPECT_EQ(&t, &GetBltTable());
    for (int a = 0; a < 256; a += 17)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(t.mulDiv255[a * 256 + b], a * b / 255);
    EXPECT_EQ(t.mulDiv255[255 * 256 + 255], 255);
    EXPECT_EQ(t.mulDiv255[128 * 256 + 128], 64);
    EXPECT_EQ(t.mulDiv255[254 * 256 + 255], 254);
    EXPECT_EQ(t.mulDiv255[0 * 256 + 200], 0);

    // Each entry repeats a weight in the three low 16-bit lanes and leaves the top one at 0. The
    // checked values fit the weights of the formulas above: a + 1 at index a and 255 - a at 256 +
    // a for mulPlusOne, and 128 * 255 = 0x7f80 for mulScaled at 256 + 0.
    EXPECT_EQ(t.mulPlusOne[0], 0x0000000100010001ull);
    EXPECT_EQ(t.mulPlusOne[255], 0x0000010001000100ull);
    EXPECT_EQ(t.mulPlusOne[256 + 0], 0x000000ff00ff00ffull);
    EXPECT_EQ(t.mulPlain[7], 0x0000000700070007ull);
    EXPECT_EQ(t.mulPlain[256 + 255], 0ull);
    EXPECT_EQ(t.mulScaled[2], 0x0000010001000100ull);
    EXPECT_EQ(t.mulScaled[256 + 0], 0x00007f807f807f80ull);

    // Distances are scaled by 65536 and a row is 512 entries long, so entry 3 is 3 * 65536.
    EXPECT_EQ(t.distance[0], 0);
    EXPECT_EQ(t.distance[3], 196608);
    EXPECT_EQ(t.distance[1 * 512 + 1], 92681); // 65536 * sqrt(2), truncated
    for (int i = 0; i < CBltTable::kNoiseSize; ++i)
        ASSERT_LE(t.noise[i], 254);
}

TEST(BltOp, SkipsEmptySource)
{
    // The range goes below 0 on purpose: every value tried except the four listed must answer
    // true, negative ones included.
    for (int op = -3; op < 30; ++op) {
        const BltOp code = static_cast<BltOp>(op);
        const bool keeps = op == 0 || op == 11 || op == 18 || op == 22;
        EXPECT_EQ(BltOpSkipsEmptySource(code), !keeps) << op;
    }
    // Blend is skipped although a zero source would darken under it.
    EXPECT_TRUE(BltOpSkipsEmptySource(BltOp::Blend));
}

} // namespace
} // namespace kiln
