#include "image/CImageTile.h"

#include "image/SoftDabProfile.h"

#include <gtest/gtest.h>

#include <limits>

namespace kiln {
namespace {

TEST(CImageTilePixelTest, Blend32ComposesByTheDestinationAlpha)
{
    CImageTile32 img;
    img.Resize(300, 200);
    // A zero colour never allocates, a position outside is ignored.
    img.BlendPixel(5, 5, 0, 255);
    img.BlendPixel(-1, 5, 0xff0000ffu, 255);
    img.BlendPixel(300, 5, 0xff0000ffu, 255);
    EXPECT_EQ(img.CountTiles(), 0);

    // Transparent pixel: takes the colour with its alpha scaled.
    img.BlendPixel(5, 5, 0xff0000ffu, 128);
    EXPECT_EQ(img.GetPixel(5, 5), 0x800000ffu);
    EXPECT_EQ(img.CountTiles(), 1);
    // Opaque pixel: only the colour channels mix.
    img.SetPixel(6, 5, 0xffff0000u);
    img.BlendPixel(6, 5, 0xff0000ffu, 255);
    EXPECT_EQ(img.GetPixel(6, 5), 0xff0000ffu);

    // Colour-only mix keeps even a transparent pixel transparent.
    img.BlendPixelRGB(7, 5, 0xff00ff00u, 255);
    EXPECT_EQ(img.GetPixel(7, 5) >> 24, 0u);
    EXPECT_NE(img.GetPixel(7, 5) & 0xff00u, 0u);
    img.BlendPixelRGB(200, 150, 0, 255);
    EXPECT_EQ(img.CountTiles(), 1);
}

TEST(CImageTilePixelTest, Blend8AndTheExistingOnlyWrite)
{
    CImageTile8 img;
    img.Resize(300, 200);
    img.BlendPixelExisting(5, 5, 200, 255);
    EXPECT_EQ(img.CountTiles(), 0);
    img.MixPixel(5, 5, 200, 0);
    EXPECT_EQ(img.GetPixel(5, 5), 0);
    img.MixPixel(5, 5, 200, 255);
    EXPECT_EQ(img.GetPixel(5, 5), 200);
    img.BlendPixel(5, 5, 100, 128);
    EXPECT_EQ(img.GetPixel(5, 5), (128 * 100 + 127 * 200) / 255);
    img.BlendPixelExisting(6, 5, 90, 255);
    EXPECT_EQ(img.GetPixel(6, 5), 90);
    img.BlendPixelExisting(200, 5, 90, 255);
    EXPECT_EQ(img.CountTiles(), 1);
}

TEST(CImageTilePixelTest, Blend1SetsTheBitFromHalfStrength)
{
    CImageTile1 img;
    img.Resize(300, 200);
    img.BlendPixel(3, 3, 1, 127);
    EXPECT_EQ(img.GetPixel(3, 3), 0);
    img.BlendPixel(3, 3, 1, 128);
    EXPECT_EQ(img.GetPixel(3, 3), 1);
    img.BlendPixel(3, 3, 0, 255);
    EXPECT_EQ(img.GetPixel(3, 3), 0);
    img.BlendPixel(200, 3, 0, 255);
    img.BlendPixelExisting(200, 3, 1, 255);
    EXPECT_EQ(img.CountTiles(), 1);
}

TEST(SoftDabProfileTest, GaussianFallsToOneAtTheRadius)
{
    const std::vector<int32_t> p = MakeSoftDabProfile(4.0, 255, 1.0);
    ASSERT_EQ(p.size(), 36u);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[16], 1); // trunc(255 exp(-5.445))
    EXPECT_EQ(p[35], 0);
    for (size_t i = 1; i < p.size(); ++i)
        EXPECT_LE(p[i], p[i - 1]);
    EXPECT_EQ(MakeSoftDabProfile(4.0, 128, 1.0)[0], 128);
    // Softness is held to 1..100; NaN counts as 1.
    EXPECT_EQ(MakeSoftDabProfile(4.0, 255, 0.5), p);
    EXPECT_EQ(MakeSoftDabProfile(4.0, 255, std::numeric_limits<double>::quiet_NaN()), p);
    EXPECT_EQ(MakeSoftDabProfile(4.0, 255, 1000.0), MakeSoftDabProfile(4.0, 255, 100.0));
    EXPECT_NE(MakeSoftDabProfile(4.0, 255, 3.0), p);
    // A tiny radius still divides by at least 1.
    EXPECT_EQ(MakeSoftDabProfile(0.1, 255, 1.0).size(), 20u);
}

} // namespace
} // namespace kiln
