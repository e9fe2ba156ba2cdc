/*
 * Pins down how doubles become integers when the value may be NaN, infinite or too large for the
 * target. ClampedTrunc cuts toward zero between two limits and sends NaN to the lower one, whereas
 * TruncPixel reports NaN by returning false and pins everything else to plus or minus
 * kMaxPixelCoord.
 */
#include "util/SafeTrunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiln {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SafeTrunc, ClampedTruncTruncatesInsideAndPinsOutside)
{
    const struct {
        double v;
        int expected;
    } cases[] = { { 2.9, 2 }, { -2.9, -2 }, { 10.0, 10 }, { 11.5, 10 }, { -5.0, -5 }, { -5.5, -5 }, { kNaN, -5 },
        { kInf, 10 }, { -kInf, -5 }, { 1e300, 10 } };
    for (const auto& c : cases)
        EXPECT_EQ(ClampedTrunc(c.v, -5, 10), c.expected) << c.v;
}

TEST(SafeTrunc, ClampedTruncOverTheWholeIntegerRange)
{
    // 3e9 is above INT32_MAX (2147483647), so the limit has to apply before the cast, which would
    // otherwise be undefined.
    EXPECT_EQ(ClampedTrunc<int32_t>(3e9, INT32_MIN, INT32_MAX), INT32_MAX);
    EXPECT_EQ(ClampedTrunc<int32_t>(-3e9, INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(ClampedTrunc<int64_t>(5e12, 0, int64_t { 1 } << 52), int64_t { 5000000000000 });
    EXPECT_EQ(ClampedTrunc<int64_t>(kNaN, 0, int64_t { 1 } << 52), 0);
}

TEST(SafeTrunc, TruncPixelRefusesNaNAndPinsToTheCoordinateLimit)
{
    int32_t out = 7;
    EXPECT_FALSE(TruncPixel(kNaN, out));
    EXPECT_EQ(out, 7);
    ASSERT_TRUE(TruncPixel(-3.7, out));
    EXPECT_EQ(out, -3);
    ASSERT_TRUE(TruncPixel(1e20, out));
    EXPECT_EQ(out, kMaxPixelCoord);
    ASSERT_TRUE(TruncPixel(-kInf, out));
    EXPECT_EQ(out, -kMaxPixelCoord);
}

} // namespace
} // namespace kiln
