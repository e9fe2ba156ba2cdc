/*
 * Checks an eight-level chain over an untiled 32-bit image. SetBase comes first, ResizeLevels then
 * derives the sizes, and BuildLevels fills each level from the one above it. Without a base the
 * levels remain single zero pixels.
 */
#include "image/CMipmap.h"

#include <gtest/gtest.h>

#include "image/CImage32.h"
#include "util/PixelTypes.h"

namespace kiln {
namespace {

using Chain = CMipmap<CImage32, 8, TBpp32>;

TEST(CMipmap, WithoutBaseLevelsStayOnePixel)
{
    Chain chain;
    EXPECT_FALSE(chain.BuildLevels());
    EXPECT_TRUE(chain.ResizeLevels());
    EXPECT_EQ(chain.GetLevel(0), nullptr);
    EXPECT_EQ(chain.GetLevel(8)->width, 1);
    EXPECT_TRUE(chain.GetLevel(8)->IsUniformValue(0));
    EXPECT_EQ(chain.GetLevel(9), nullptr);
    EXPECT_EQ(chain.GetLevel(-1), nullptr);
}

TEST(CMipmap, LevelSizesHalveDownToOnePixel)
{
    CImage32 base(300, 5);
    base.Fill(0);
    Chain chain;
    chain.SetBase(&base);
    chain.ResizeLevels();
    // Halving truncates and stops at 1: 75 gives 37, and the height goes 5, 2, 1 and then stays.
    const int32_t widths[] = { 150, 75, 37, 18, 9, 4, 2, 1 };
    const int32_t heights[] = { 2, 1, 1, 1, 1, 1, 1, 1 };
    for (int32_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(chain.GetLevel(k)->width, widths[k - 1]) << k;
        EXPECT_EQ(chain.GetLevel(k)->height, heights[k - 1]) << k;
    }
}

TEST(CMipmap, EachLevelAveragesTheOneAbove)
{
    // Columns 0 and 1 opaque, 2 and 3 transparent; an odd last row is
    // dropped.
    CImage32 base(4, 5);
    base.Fill(0);
    for (int32_t y = 0; y < 5; ++y) {
        base.SetPixel(0, y, 0xFF0000FF);
        base.SetPixel(1, y, 0xFF0000FF);
    }
    // Makes block (0, 0) mixed, so its expected value is taken from Average2x2 on the base, while
    // the block below stays one colour.
    base.SetPixel(1, 0, 0xFF000000);
    Chain chain;
    chain.SetBase(&base);
    chain.ResizeLevels();
    ASSERT_TRUE(chain.BuildLevels());
    const CImage32& level1 = *chain.GetLevel(1);
    ASSERT_EQ(level1.width, 2);
    ASSERT_EQ(level1.height, 2);
    EXPECT_EQ(level1.GetPixel(0, 0), base.Average2x2(0, 0));
    EXPECT_EQ(level1.GetPixel(0, 1), 0xFF0000FFu);
    EXPECT_EQ(level1.GetPixel(1, 0), 0u);
    EXPECT_EQ(chain.GetLevel(2)->GetPixel(0, 0), level1.Average2x2(0, 0));
}

} // namespace
} // namespace kiln
