#include <gtest/gtest.h>

#include <algorithm>

#include "ProgressRecorder.h"
#include "image/CImage8.h"
#include "image/RowOpsIsa.h"

namespace kiln {
namespace {

class MaxFilterTest : public ProgressRecorder { };

TEST_F(MaxFilterTest, RadiusZeroChangesNothing)
{
    CImage8 image(5, 4);
    image.Fill(0);
    image.SetPixel(1, 2, 77);
    ASSERT_TRUE(image.MaxFilter(0, &Record));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(image.GetPixel(x, y), (x == 1 && y == 2) ? 77 : 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(MaxFilterTest, OnePixelBecomesASquareClippedAtTheBorder)
{
    // A 12 x 9 image: a 200 at (9, 5) and a 90 at (2, 1); radius 3 makes
    // each a 7 x 7 block, the first cut by the right border, and the larger
    // value wins where the blocks meet.
    CImage8 image(12, 9);
    image.Fill(0);
    image.SetPixel(9, 5, 200);
    image.SetPixel(2, 1, 90);
    ASSERT_TRUE(image.MaxFilter(3, &Record));
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            const bool nearHigh = x >= 6 && y >= 2 && y <= 8;
            const bool nearLow = x <= 5 && y <= 4;
            EXPECT_EQ(image.GetPixel(x, y), nearHigh ? 200 : nearLow ? 90 : 0) << x << "," << y;
        }
    ASSERT_EQ(reports.size(), 18u);
    EXPECT_DOUBLE_EQ(reports.front().percent, 0.0);
    EXPECT_DOUBLE_EQ(reports[9].percent, 50.0);
}

TEST_F(MaxFilterTest, ALargerValueWinsWithinTheRadiusOnBothAxes)
{
    // 200 at (6, 4); the 100s around it lie at Chebyshev distances 2, 2
    // and 3. A negative radius changes nothing, without a callback too.
    CImage8 image(11, 9);
    image.Fill(0);
    image.SetPixel(6, 4, 200);
    image.SetPixel(8, 2, 100);
    image.SetPixel(4, 6, 100);
    image.SetPixel(9, 4, 100);
    ASSERT_TRUE(image.MaxFilter(-1, nullptr));
    EXPECT_EQ(image.GetPixel(8, 2), 100);
    EXPECT_EQ(image.GetPixel(7, 4), 0);
    ASSERT_TRUE(image.MaxFilter(2, nullptr));
    EXPECT_EQ(image.GetPixel(8, 2), 200);
    EXPECT_EQ(image.GetPixel(4, 6), 200);
    EXPECT_EQ(image.GetPixel(9, 4), 100) << "three columns away";
    EXPECT_EQ(image.GetPixel(10, 6), 100) << "the 100 at (9, 4) reaches it, the 200 does not";
}

TEST_F(MaxFilterTest, ARadiusBeyondTheImageActsAsItsSize)
{
    CImage8 image(7, 5);
    image.Fill(0);
    image.SetPixel(1, 4, 33);
    ASSERT_TRUE(image.MaxFilter(2000000000, &Record));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            EXPECT_EQ(image.GetPixel(x, y), 33);
}

TEST_F(MaxFilterTest, AgreesWithTheSquareMaximumAtEveryRadius)
{
    // Scattered values against the maximum over each pixel's square read
    // directly: windows shorter than, equal to and longer than either side;
    // the tall image runs through several bands of rows at the small radii,
    // and its rows are narrower than some windows. Both builds of the
    // window passes.
    struct TSize {
        int32_t width, height;
    };
    for (const bool avx2 : { false, true })
        for (const TSize size : { TSize { 37, 23 }, TSize { 29, 301 } }) {
            AllowRowOpsAvx2(avx2);
            const int32_t w = size.width, h = size.height;
            CImage8 source(w, h);
            source.Fill(0);
            uint32_t state = 12345;
            for (int i = 0; i < w * h / 14; ++i) {
                state = state * 1103515245u + 12345u;
                source.SetPixel(static_cast<int32_t>(state >> 8) % w, static_cast<int32_t>(state >> 20) % h,
                    static_cast<uint8_t>(1 + (state >> 3) % 254));
            }
            for (int32_t r : { 1, 2, 3, 5, 11, 14, 15, 22, 36, 40, 70 }) {
                CImage8 image = source;
                ASSERT_TRUE(image.MaxFilter(r, nullptr));
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x) {
                        uint8_t expected = 0;
                        for (int32_t v = y - r; v <= y + r; ++v)
                            for (int32_t u = x - r; u <= x + r; ++u)
                                expected = std::max(expected, source.GetPixel(u, v));
                        ASSERT_EQ(image.GetPixel(x, y), expected)
                            << w << " x " << h << ", r " << r << " at " << x << ", " << y;
                    }
            }
        }
}

TEST_F(MaxFilterTest, StopDuringTheRowPassLeavesTheImage)
{
    CImage8 image(6, 6);
    image.Fill(0);
    image.SetPixel(3, 3, 255);
    stopAt = 2;
    EXPECT_FALSE(image.MaxFilter(2, &Record));
    EXPECT_EQ(image.GetPixel(2, 3), 0);
    EXPECT_EQ(image.GetPixel(3, 3), 255);
}

} // namespace
} // namespace kiln
