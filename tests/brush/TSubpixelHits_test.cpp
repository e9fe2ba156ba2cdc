/*
 * Checks a record of which twentieths of a pixel have been touched, kept separately for x and y.
 * Marks set one of 20 slots per axis, and an axis counts as covered once the number of distinct
 * slots reaches the threshold. Reset forgets the marks and positions but keeps the threshold,
 * while Init also puts the threshold back to 1.
 */
#include "brush/TSubpixelHits.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(TSubpixelHits, InitAndResetForgetEveryPixel)
{
    TSubpixelHits hits;
    hits.threshold = 4;
    hits.column = 3;
    hits.MarkX(0.5);
    hits.MarkY(0.5);
    hits.Reset();
    EXPECT_EQ(hits.column, TSubpixelHits::kNone);
    EXPECT_EQ(hits.lastY, -99999);
    EXPECT_EQ(hits.threshold, 4);
    // With a threshold of 1 a single mark left over from before Reset would report its axis as
    // covered.
    hits.threshold = 1;
    EXPECT_FALSE(hits.CoveredX());
    EXPECT_FALSE(hits.CoveredY());
    hits.threshold = 4;
    hits.Init();
    EXPECT_EQ(hits.threshold, 1);
}

TEST(TSubpixelHits, CoveredOnceThresholdTwentiethsAreTouched)
{
    TSubpixelHits hits;
    hits.Init();
    hits.threshold = 3;
    hits.MarkX(4.01);
    hits.MarkX(4.02); // the same twentieth again
    hits.MarkX(4.30);
    EXPECT_FALSE(hits.CoveredX());
    // This is the third distinct slot; the repeated mark in the first one did not count.
    hits.MarkX(4.99);
    EXPECT_TRUE(hits.CoveredX());
    EXPECT_FALSE(hits.CoveredY());
    hits.ClearX();
    EXPECT_FALSE(hits.CoveredX());
}

// Mend: the twentieth is taken of x - floor(x), so negative coordinates and
// fractions that round up to a whole never index past 0..19.
TEST(TSubpixelHits, MarksOnlyIndices0To19)
{
    struct Case {
        double v;
        int32_t part;
    };
    // The largest double below one must still land in slot 19.
    const double justBelowOne = std::nextafter(1.0, 0.0);
    for (const Case& c : { Case { 0.0, 0 }, Case { 0.049, 0 }, Case { 0.05, 1 }, Case { 7.99, 19 }, Case { -0.01, 19 },
             Case { -2.5, 10 }, Case { justBelowOne, 19 }, Case { -1e-17, 19 },
             Case { std::numeric_limits<double>::quiet_NaN(), 0 }, Case { -INFINITY, 0 }, Case { 1e300, 0 } }) {
        EXPECT_EQ(TSubpixelHits::PartOf(c.v), c.part) << c.v;
    }
    TSubpixelHits hits;
    hits.Init();
    // x - floor(x) rounds to exactly 1.0 here, which would give index 20 without a limit.
    hits.MarkY(-1e-17);
    EXPECT_EQ(hits.yHits[19], 1);
    EXPECT_EQ(hits.lastX, TSubpixelHits::kNone) << "nothing past the array was written";
}

} // namespace
} // namespace kiln
