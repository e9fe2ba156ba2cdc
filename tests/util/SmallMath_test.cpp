/*
 * Checks the small integer, geometry and random helpers mostly through tables of inputs and exact
 * results, chosen where plain C++ arithmetic would differ: negative operands, halves, zero
 * divisors and the ends of the int range. The random tests share one generator, which SeedRandom
 * restarts, so their results depend on the seed and on the order and number of draws after it.
 */
#include "util/SmallMath.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Random.h"
#include "util/NRECT.h"

namespace kiln {
namespace {

TEST(SmallMath, MultiplesAlsoForNegativeValues)
{
    struct Case {
        int v, step, floor;
    };
    // Integer division cuts toward zero, so -9 / 8 alone would give -1 and the multiple -8, which
    // lies above -9. The floor must be -16.
    const Case floors[]
        = { { -8, 8, -8 }, { -1, 8, -8 }, { 0, 8, 0 }, { 7, 8, 0 }, { 8, 8, 8 }, { -9, 8, -16 }, { 13, 5, 10 } };
    for (const auto& c : floors)
        EXPECT_EQ(FloorToMultiple(c.v, c.step), c.floor) << c.v;
    EXPECT_EQ(CeilToMultiple(0, 8), 0);
    EXPECT_EQ(CeilToMultiple(9, 8), 16);
    EXPECT_EQ(CeilToMultiple(16, 8), 16);
}

TEST(SmallMath, RoundHalfAwayFromZero)
{
    // Halves move away from zero on both sides, so -0.5 gives -1, not 0. The last case is far
    // beyond 32 bits, so the rounding cannot pass through an int.
    const double cases[][2]
        = { { 2.5, 3 }, { -2.5, -3 }, { -0.5, -1 }, { 2.4999, 2 }, { 0.0, 0 }, { -0.49, 0 }, { 1e12 + 0.5, 1e12 + 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfAway(c[0]), c[1]) << c[0];
}

TEST(SmallMath, ResolutionConversions)
{
    EXPECT_EQ(PpmToDpi(2835), 72);
    // The product 11811 * 0.0254 is 299.9994, so this conversion must round; cutting would give
    // 299.
    EXPECT_EQ(PpmToDpi(11811), 300);
    EXPECT_EQ(DpiToPpm(72), 2835);
    EXPECT_EQ(DpiToPpm(350), 13780);
    // Beyond the int range saturates instead of overflowing.
    EXPECT_EQ(DpiToPpm(INT32_MAX), INT32_MAX);
    EXPECT_EQ(DpiToPpm(INT32_MIN), INT32_MIN);
    // A resolution of zero yields a length of zero instead of a division by zero.
    EXPECT_DOUBLE_EQ(PixelToInch(300, 0), 0.0);
    EXPECT_DOUBLE_EQ(PixelToCm(300, 0), 0.0);
    EXPECT_DOUBLE_EQ(PixelToInch(300, 150), 2.0);
    EXPECT_DOUBLE_EQ(PixelToCm(600, 600), 2.54);
    EXPECT_DOUBLE_EQ(InchToPixel(2.0, 350), 700.0);
    EXPECT_NEAR(CmToPixel(2.54, 600), 600.0, 1e-9);
}

TEST(SmallMath, DibRowStride)
{
    struct Case {
        int bits, bytes, pad;
    };
    // Rows fill whole 32-bit units: 33 bits take 64, which is 8 bytes with 31 bits of padding.
    // Negative widths count as empty. For INT32_MAX the rounded size is 2^31 bits, which no longer
    // fits an int although its byte count does.
    const Case cases[] = { { 1, 4, 31 }, { 24, 4, 8 }, { 32, 4, 0 }, { 72, 12, 24 }, { 0, 0, 0 }, { 33, 8, 31 },
        { -5, 0, 0 }, { INT32_MAX, 268435456, 1 } };
    for (const auto& c : cases) {
        // Starting at -1 proves that both outputs are written even when the answer is 0.
        int bytes = -1, pad = -1;
        DibRowStride(c.bits, bytes, pad);
        EXPECT_EQ(bytes, c.bytes) << c.bits;
        EXPECT_EQ(pad, c.pad) << c.bits;
    }
}

TEST(SmallMath, PositiveModuloAndPowerOfTwo)
{
    // The result takes the sign of the divisor: INT32_MIN % 3 is -2 in C++, and adding 3 gives 1.
    const int mods[][3] = { { -1, 8, 7 }, { -8, 8, 0 }, { 13, 8, 5 }, { 0, 8, 0 }, { -9, 8, 7 }, { INT32_MIN, 3, 1 } };
    for (const auto& c : mods)
        EXPECT_EQ(PositiveModulo(c[0], c[1]), c[2]) << c[0];
    EXPECT_EQ(PositiveModulo64(-1, 8), 7);
    EXPECT_EQ(PositiveModulo64(-(int64_t { 1 } << 40), 3), 2);

    // Zero passes as a power of two, so a caller that needs a nonzero value must check for that
    // itself.
    EXPECT_TRUE(IsPowerOfTwo(0));
    EXPECT_TRUE(IsPowerOfTwo(1));
    EXPECT_TRUE(IsPowerOfTwo(1 << 30));
    EXPECT_FALSE(IsPowerOfTwo(3));
    EXPECT_FALSE(IsPowerOfTwo(48));
    EXPECT_TRUE(IsPowerOfTwo(static_cast<int32_t>(0x80000000u))); // bit 31 not examined
    EXPECT_FALSE(IsPowerOfTwo(static_cast<int32_t>(0x80000003u)));
}

TEST(SmallMath, FitRectKeepAspect)
{
    struct Case {
        int bw, bh, sw, sh;
        NRECT expected;
    };
    // The longer side fills the box and the other follows the ratio: 800x600 in 256x256 gives 256
    // * 600 / 800 = 192. The result stays at the origin and is not centred.
    const Case cases[] = {
        { 256, 256, 800, 600, { 0, 0, 256, 192 } },
        { 256, 256, 600, 800, { 0, 0, 192, 256 } },
        { 256, 256, 10, 0, { 0, 0, 256, 256 } }, // zero height counts as square
        { 256, 128, 100, 100, { 0, 0, 128, 128 } },
        { 256, 256, 256, 256, { 0, 0, 256, 256 } },
    };
    for (const auto& c : cases) {
        NRECT out(1, 1, 1, 1);
        FitRectKeepAspect(c.bw, c.bh, c.sw, c.sh, out);
        EXPECT_EQ(out, c.expected) << c.sw << "x" << c.sh;
    }
}

TEST(SmallMath, RotatedBoundingSize)
{
    double w = 0, h = 0;
    // The last two NRECT values are width and height, and the position does not affect the size.
    RotatedBoundingSize(NRECT(5, 5, 10, 20), 0.0, w, h);
    EXPECT_DOUBLE_EQ(w, 10.0);
    EXPECT_DOUBLE_EQ(h, 20.0);
    RotatedBoundingSize(NRECT(0, 0, 10, 20), 3.141592653589793 / 2, w, h);
    EXPECT_NEAR(w, 20.0, 1e-9);
    EXPECT_NEAR(h, 10.0, 1e-9);
    // At 45 degrees the width is 10 * cos + 10 * sin, about 14.14.
    RotatedBoundingSize(NRECT(0, 0, 10, 10), 3.141592653589793 / 4, w, h);
    EXPECT_NEAR(w, 10.0 * std::sqrt(2.0), 1e-9);
}

TEST(SmallMath, GuardedMaths)
{
    EXPECT_EQ(SafeAtan2(0, 0), 0.0);
    EXPECT_EQ(SafeAtan2(-1, 0), -1.5707963267948966);
    EXPECT_EQ(SafeAtan2(1, 0), 1.5707963267948966);
    EXPECT_DOUBLE_EQ(SafeAtan2(1, 1), std::atan2(1.0, 1.0));
    EXPECT_EQ(SafeSqrt(-4), 0.0);
    EXPECT_EQ(SafeSqrt(9), 3.0);
    EXPECT_EQ(VectorLength(3, 4), 5.0);
    EXPECT_DOUBLE_EQ(DegToRad(180), 3.141592653589793);
    EXPECT_DOUBLE_EQ(RadToDeg(3.141592653589793), 180.0);
}

TEST(SmallMath, RandomStaysInRange)
{
    SeedRandom(7);
    // The reversed start values let the first draw set both lo and hi.
    double lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const double r = Random01();
        ASSERT_GE(r, 0.0);
        ASSERT_LE(r, 1.0);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
    double sum = 0;
    for (int i = 0; i < 2000; ++i) {
        const double n = RandomNormal(10.0, 2.0);
        // The sum of 48 draws, each between -0.5 and 0.5, stays within 24 either way. Halved and
        // multiplied by the deviation 2, that bounds the distance from the mean at 24.
        ASSERT_GE(n, 10.0 - 24.0);
        ASSERT_LE(n, 10.0 + 24.0);
        sum += n;
    }
    EXPECT_NEAR(sum / 2000, 10.0, 0.3);
}

TEST(SmallMath, Random01ReachesBothEnds)
{
    // Seeds found from the rule whose first draw is 0 and 32767.
    SeedRandom(4256);
    EXPECT_EQ(Random01(), 0.0);
    SeedRandom(33429);
    EXPECT_EQ(Random01(), 1.0);
}

TEST(SmallMath, RandomNormalTakesFortyEightDraws)
{
    // A caller that draws after it relies on how many values it used.
    SeedRandom(99);
    double sum = 0.0;
    for (int i = 0; i < 48; ++i)
        sum = sum + Random() / 32767.0 - 0.5;
    // The 49th value after the seed; RandomNormal must leave the generator exactly here.
    const int next = Random();
    SeedRandom(99);
    EXPECT_DOUBLE_EQ(RandomNormal(3.0, 2.0), 3.0 + 2.0 * sum * 0.5);
    EXPECT_EQ(Random(), next);
}

} // namespace
} // namespace kiln
