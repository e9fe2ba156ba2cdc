/*
 * Checks how a brush load blends canvas colour with the brush colour, and how the canvas samples
 * for it are gathered. A load is started from one sample, then mixed with four more; its channels
 * stay unrounded doubles until a getter turns them into a colour or an 8-bit value. The sampling
 * tests lay a grid of points and average an image over it. One of them hands the mean to a load,
 * because the mean's alpha carries the share of points that hit opaque pixels.
 */
#include "brush/TPaintPickup.h"

#include "brush/PaintSampling.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kBlack = 0xff000000u;

TEST(TPaintPickupTest, TransparentStartGivesTheBrushColour)
{
    // The sample's opacity multiplies the weight, so alpha 0 gives it no share at any of these
    // weights and its hidden red must not show.
    for (double weight : { 0.0, 0.5, 1.0 }) {
        TPaintPickup p;
        p.Start(0x00ff0000u, kBlue, weight);
        EXPECT_EQ(p.GetColor(), kBlue);
    }
}

TEST(TPaintPickupTest, StartWeighsTheSampleByItsOpacity)
{
    TPaintPickup p;
    p.Start(kRed, kBlue, 1.0);
    EXPECT_EQ(p.GetColor(), kRed);
    p.Start(kRed, kBlue, 0.5);
    EXPECT_DOUBLE_EQ(p.red, 127.5);
    EXPECT_DOUBLE_EQ(p.green, 0.0);
    EXPECT_DOUBLE_EQ(p.blue, 127.5);
    // The getter cuts 127.5 down to 127 (0x7f); it does not round up.
    EXPECT_EQ(p.GetColor(), 0xff7f007fu);
}

TEST(TPaintPickupTest, MixPullsTowardTheSamplesThenReplenishes)
{
    TPaintPickup p;
    p.Start(kRed, kBlue, 1.0);
    // The first weight pulls toward the samples and the second toward the brush colour, so two
    // zeros leave the load as it was.
    p.Mix(kBlue, kBlue, kBlue, kBlue, 0.0, 0.0);
    EXPECT_EQ(p.GetColor(), kRed);
    p.Mix(kBlack, kBlack, kBlack, kBlack, 0.0, 1.0);
    EXPECT_EQ(p.GetColor(), kBlue);

    // Transparent samples: only the replenishment step acts.
    p.Start(kRed, kBlue, 1.0);
    p.Mix(0, 0, 0, 0, 1.0, 0.5);
    EXPECT_DOUBLE_EQ(p.red, 127.5);
    EXPECT_DOUBLE_EQ(p.blue, 127.5);

    // Two opaque green samples and two transparent ones: half strength
    // toward pure green (the transparent ones do not darken the mean).
    p.Start(kRed, kBlue, 1.0);
    p.Mix(0xff00ff00u, 0xff00ff00u, 0, 0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(p.red, 127.5);
    EXPECT_DOUBLE_EQ(p.green, 127.5);
}

TEST(TPaintPickupTest, OutOfRangeWeightsCannotSpillIntoNeighbourChannels)
{
    // A replenishment of 300 % (parameter value 2000 in a hand-edited file)
    // overshoots the brush colour.
    TPaintPickup p;
    p.Start(kRed, 0xff808080u, 1.0);
    // Green goes from 0 to 0 + 3 * (128 - 0) = 384 and red from 255 to 255 + 3 * (128 - 255) =
    // -126. The fields keep these values; GetColor clamps each channel before packing.
    p.Mix(0, 0, 0, 0, 0.0, 3.0);
    EXPECT_GT(p.green, 255.0);
    EXPECT_LT(p.red, 0.0);
    EXPECT_EQ(p.GetColor(), 0xff00ffffu);

    // The sample is 0x28 = 40 and black is ink 255, so a weight of -2 gives 40 * -2 + 255 * 3 =
    // 685.
    p.Start8(0xff280000u, kBlack, -2.0);
    EXPECT_GT(p.red, 255.0);
    EXPECT_EQ(p.GetValue8(), 255);
    p.red = -3.0;
    EXPECT_EQ(p.GetValue8(), 0);
}

TEST(TPaintPickupTest, EightBitLoadUsesLuminanceInk)
{
    TPaintPickup p;
    // The 8-bit sample sits in bits 16 to 23. Its zero alpha byte does not make it transparent,
    // unlike in Start.
    p.Start8(40u << 16, kBlack, 1.0);
    EXPECT_EQ(p.GetValue8(), 40);
    EXPECT_EQ(p.brushColor >> 16 & 0xff, 255u);
    p.Start8(40u << 16, kBlack, 0.0);
    EXPECT_EQ(p.GetValue8(), 255);
    // Pure green: luminance 149 gives ink 106 (the average would give 170).
    p.Start8(0, 0xff00ff00u, 0.0);
    EXPECT_EQ(p.GetValue8(), 106);
    EXPECT_EQ(p.brushColor & 0xff00ffffu, 0xff00ff00u & 0xff00ffffu);

    p.Start8(0, kBlack, 1.0);
    p.Mix8(100u << 16, 100u << 16, 100u << 16, 100u << 16, 0.5, 0.0);
    EXPECT_DOUBLE_EQ(p.red, 50.0);
    p.Mix8(0, 0, 0, 0, 0.0, 1.0);
    EXPECT_EQ(p.GetValue8(), 255);
}

TEST(PaintSamplingTest, GridCoversTheSquareEdgesIncluded)
{
    std::vector<CVector2<double>> pts { { 1.0, 1.0 } };
    MakeSampleGrid(pts, 10.0, 20.0, 8.0);
    // The grid is appended, so the old point stays at index 0. It has 17 * 17 points, 8 / 16 = 0.5
    // apart.
    ASSERT_EQ(pts.size(), 1u + 289u);
    EXPECT_EQ(pts[1].x, 6.0);
    EXPECT_EQ(pts[1].y, 16.0);
    EXPECT_EQ(pts[2].x, 6.5); // columns first
    EXPECT_EQ(pts[2].y, 16.0);
    EXPECT_EQ(pts[289].x, 14.0);
    EXPECT_EQ(pts[289].y, 24.0);
}

TEST(PaintSamplingTest, MeanColourIgnoresTransparentSamplesColour)
{
    CImageTile32 image;
    image.Resize(300, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            image.SetPixel(x, y, 0xff204060u);
    std::vector<CVector2<double>> pts;
    EXPECT_EQ(SampleMeanColor32(image, pts), 0u);
    // Half the grid (columns 0..7 of 17 at x < 0, column 8 on x = 0).
    MakeSampleGrid(pts, 0.0, 150.0, 16.0);
    // Nine of 17 columns hit the image, so alpha is 255 * 9 / 17 = 135 while the colour stays
    // undiluted.
    const uint32_t mean = SampleMeanColor32(image, pts);
    EXPECT_EQ(mean & 0xffffffu, 0x204060u);
    EXPECT_EQ(mean >> 24, 255u * 9 / 17);

    TPaintPickup p;
    p.Start(mean, kBlack, 1.0);
    EXPECT_NEAR(p.red, 0x20 * (9.0 / 17.0), 0.5);

    // Far and NaN points read as transparent.
    pts.assign({ { 1e300, 5.0 }, { std::nan(""), 5.0 }, { 5.0, 5.0 } });
    // One opaque point in three gives alpha 255 / 3 = 85 = 0x55.
    EXPECT_EQ(SampleMeanColor32(image, pts), 0x55204060u);
    CImageTile32 empty;
    empty.Resize(300, 300);
    EXPECT_EQ(SampleMeanColor32(empty, pts), 0u);
}

TEST(PaintSamplingTest, MeanValueCountsEveryPoint)
{
    CImageTile8 image;
    image.Resize(200, 200);
    image.SetPixel(3, 3, 90);
    image.SetPixel(4, 3, 30);
    std::vector<CVector2<double>> pts { { 3.9, 3.2 }, { 4.0, 3.0 }, { -0.5, 3.0 } };
    // -0.5 truncates to 0, which is inside (and reads 0).
    EXPECT_EQ(SampleMeanValue8(image, pts), 40);
    pts.clear();
    EXPECT_EQ(SampleMeanValue8(image, pts), 0);
}

} // namespace
} // namespace kiln
