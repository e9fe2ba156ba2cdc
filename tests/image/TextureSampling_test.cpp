/*
 * Checks the nearest and the bilinear lookup that repeat an image in both directions. Positions
 * are fixed-point with 16 fraction bits, so 1 << 16 is one texel. Each test gets a fresh 2 by 2
 * image whose side-by-side texels differ, so a wrong column or row shows.
 */
#include "image/TextureSampling.h"

#include <gtest/gtest.h>

#include "image/CImage32.h"

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

class Sampling : public ::testing::Test {
protected:
    // Red | blue on the top row, green (transparent) | red below.
    void SetUp() override
    {
        image.Resize(2, 2);
        image.SetPixel(0, 0, kRed);
        image.SetPixel(1, 0, kBlue);
        image.SetPixel(0, 1, 0x0000FF00);
        image.SetPixel(1, 1, kRed);
    }
    CImage32 image;
};

TEST_F(Sampling, WholePositionsGiveTheTexel)
{
    EXPECT_EQ(SampleWrapBilinear32(image, 0, 0), kRed);
    EXPECT_EQ(SampleWrapBilinear32(image, 1 << 16, 0), kBlue);
    // Nearest drops the fraction. Rounding 1.99998 up to 2 would wrap to column 0 and give red.
    EXPECT_EQ(SampleWrapNearest32(image, (1 << 16) + 0xFFFF, 0), kBlue);
}

TEST_F(Sampling, HalfwayMixesByTheWeights)
{
    // fx = 128: weights 127 and 128.
    EXPECT_EQ(SampleWrapBilinear32(image, 1 << 15, 0), 0xFF7F0080u);
}

TEST_F(Sampling, TransparentTexelsLendNoColour)
{
    // Halfway down from red into the transparent green: fy = 128 gives
    // weights 127 (red) and 128 (green), alpha 255 * 127 / 255.
    EXPECT_EQ(SampleWrapBilinear32(image, 0, 1 << 15), 0x7FFF0000u);
    const uint32_t transparentOnly = SampleWrapNearest32(image, 0, 1 << 16);
    EXPECT_EQ(transparentOnly, 0x0000FF00u);
}

TEST_F(Sampling, NegativePositionsWrap)
{
    EXPECT_EQ(SampleWrapBilinear32(image, -(1 << 16), 0), kBlue);
    // With two texels a side, column -3 wraps to 1 and row -2 to 0.
    EXPECT_EQ(SampleWrapNearest32(image, -(3 << 16), -(2 << 16)), kBlue);
    // INT64_MIN is a whole multiple of 2 << 16, so it lands on texel 0, 0.
    EXPECT_EQ(SampleWrapNearest32(image, INT64_MIN, INT64_MIN), SampleWrapNearest32(image, 0, 0));
}

TEST(SamplingEmpty, EmptyImageGivesZero)
{
    CImage32 empty;
    empty.Free();
    EXPECT_EQ(SampleWrapBilinear32(empty, 5, 5), 0u);
    EXPECT_EQ(SampleWrapNearest32(empty, 5, 5), 0u);
}

} // namespace
} // namespace kiln
