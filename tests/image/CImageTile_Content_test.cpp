#include "image/CImageTile.h"

#include <numbers>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/CVector2.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(CImageTileContent, OpaqueBoundsAreTightAcrossTiles)
{
    CImageTile32 image;
    image.Resize(400, 300);
    EXPECT_TRUE(image.GetOpaqueBounds().IsNull());
    image.SetPixel(3, 3, 0x00FFFFFFu); // colour without alpha is not content
    EXPECT_TRUE(image.GetOpaqueBounds().IsNull());
    image.SetPixel(130, 5, 0x01000000u);
    image.SetPixel(260, 290, 0xFF112233u);
    EXPECT_EQ(image.GetOpaqueBounds(), NRECT(130, 5, 131, 286));

    CImageTile1 bits;
    bits.Resize(300, 200);
    EXPECT_TRUE(bits.GetOpaqueBounds().IsNull());
    bits.SetPixel(9, 150, 1);
    bits.SetPixel(299, 7, 1);
    EXPECT_EQ(bits.GetOpaqueBounds(), NRECT(9, 7, 291, 144));

    // All-zero tiles: none for the tight bounds, a one-pixel box for the
    // 8-bit query.
    CImageTile8 values;
    values.Resize(200, 200);
    values.SetPixel(150, 150, 5);
    values.SetPixel(150, 150, 0);
    EXPECT_EQ(values.GetUsedRect(), NRECT(0, 0, 1, 1));
    values.SetPixel(140, 160, 9);
    EXPECT_EQ(values.GetUsedRect(), NRECT(140, 160, 1, 1));
}

TEST(CImageTileContent, FreeEmptyTilesJudges32BitTilesByAlpha)
{
    CImageTile32 image;
    image.Resize(300, 128);
    image.SetPixel(1, 1, 0x00FFFFFFu); // colour without alpha: empty
    image.SetPixel(200, 1, 0x01000000u);
    EXPECT_TRUE(image.FreeEmptyTiles());
    EXPECT_EQ(image.FindTile(0, 0), nullptr);
    EXPECT_NE(image.FindTile(1, 0), nullptr);
    EXPECT_FALSE(image.FreeEmptyTiles());

    CImageTile8 values;
    values.Resize(300, 128);
    values.SetPixel(1, 1, 7);
    values.SetPixel(1, 1, 0);
    values.SetPixel(200, 1, 1);
    EXPECT_TRUE(values.FreeEmptyTiles());
    EXPECT_EQ(values.CountTiles(), 1);

    CImageTile1 bits;
    bits.Resize(300, 128);
    bits.SetPixel(1, 1, 1);
    bits.SetPixel(1, 1, 0);
    EXPECT_TRUE(bits.FreeEmptyTiles());
    EXPECT_FALSE(bits.HasAnyTile());
}

TEST(CImageTileContent, BilinearWeightsSumTo255AndColourIsWeightedByAlpha)
{
    CImageTile8 values;
    values.Resize(300, 300);
    // Neighbours 0, 255, 0, 0 at fx = fy = 128: weights 63, 63, 64, 65.
    values.SetPixel(11, 10, 255);
    EXPECT_EQ(values.SampleBilinearFixed((10 << 16) + 0x8000, (10 << 16) + 0x8000), 63);
    // Across a tile seam the four neighbours sit in four tiles.
    values.SetPixel(128, 128, 255);
    EXPECT_EQ(values.SampleBilinearFixed((127 << 16) + 0x8000, (127 << 16) + 0x8000), 65);
    // Outside reads 0.
    EXPECT_EQ(values.SampleBilinearFixed(-(1 << 16) + 0x8000, 10 << 16), 0);
    EXPECT_EQ(values.SampleBilinearFixed(int64_t { 1 } << 40, 10 << 16), 0);

    CImageTile32 image;
    image.Resize(300, 300);
    image.SetPixel(20, 20, 0xFFFF0000u);
    // Half transparent neighbours lend no colour: red stays pure.
    const uint32_t sample = image.SampleBilinearFixed((20 << 16) + 0x8000, 20 << 16);
    EXPECT_EQ(sample & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_EQ(sample >> 24, (((256u - 128) * 255) >> 8) * 255 / 255);
    EXPECT_EQ(image.SampleBilinearFixed(50 << 16, 50 << 16), 0u);

    CImageTile1 bits;
    bits.Resize(100, 100);
    bits.SetPixel(4, 5, 1);
    EXPECT_EQ(bits.SampleNearestFixed((4 << 16) + 0xFFFF, 5 << 16), 1);
    EXPECT_EQ(bits.SampleNearestFixed(-1, 5 << 16), 0);
}

TEST(CImageTileContent, TransformTurnsCounterClockwiseAboutTheCentres)
{
    CImageTile8 source;
    source.Resize(9, 9);
    source.SetPixel(4, 6, 200); // below the centre (4, 4)
    CImageTile8 target;
    target.Resize(9, 9);
    ASSERT_TRUE(target.TransformFromAll(source, std::numbers::pi / 2, 1.0, false, nullptr, 4, 4, nullptr));
    // Turned a quarter counter-clockwise on screen, below goes right.
    EXPECT_EQ(target.GetPixel(6, 4), 200);
    EXPECT_EQ(target.GetUsedRect(), NRECT(6, 4, 1, 1));

    // The identity copies; values lay over what is there.
    CImageTile32 image;
    image.Resize(10, 6);
    image.SetPixel(2, 3, 0xFF00FF00u);
    CImageTile32 copy;
    copy.Resize(10, 6);
    copy.SetPixel(7, 1, 0xFF0000FFu);
    ASSERT_TRUE(copy.TransformFromAll(image, 0.0, 1.0, false, nullptr, 5, 3, nullptr));
    EXPECT_EQ(copy.GetPixel(2, 3), 0xFF00FF00u);
    EXPECT_EQ(copy.GetPixel(7, 1), 0xFF0000FFu);

    // Scale 2 zooms in about the centres.
    CImageTile1 bits;
    bits.Resize(8, 8);
    bits.SetPixel(5, 4, 1);
    CImageTile1 zoomed;
    zoomed.Resize(8, 8);
    ASSERT_TRUE(zoomed.TransformFromAll(bits, 0.0, 2.0, true, nullptr, 4, 4, nullptr));
    // Source column x + 0.5 = (j - 4) / 2 + 4.5 for target column j.
    EXPECT_EQ(zoomed.GetOpaqueBounds(), NRECT(5, 3, 2, 2));
}

TEST(CImageTileContent, TransformDrawsNothingForDegenerateInput)
{
    CImageTile8 source;
    source.Resize(4, 4);
    source.Fill(9);
    CImageTile8 target;
    target.Resize(4, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(target.TransformFromAll(source, 0.0, 0.0, false, nullptr, 2, 2, nullptr));
    EXPECT_FALSE(target.TransformFromAll(source, nan, 1.0, false, nullptr, 2, 2, nullptr));
    EXPECT_FALSE(target.TransformFromAll(source, 0.0, nan, false, nullptr, 2, 2, nullptr));
    EXPECT_FALSE(target.TransformFrom(source, 0.0, 1.0, false, nullptr, 4, 0, 3, 3, 2, 2, nullptr));
    EXPECT_FALSE(target.HasAnyTile());
    // A rectangle of negative size counts from its other corner.
    EXPECT_TRUE(target.TransformFrom(source, 0.0, 1.0, false, nullptr, 2, 2, -1, -1, 2, 2, nullptr));
    EXPECT_EQ(target.GetUsedRect(), NRECT(1, 1, 1, 1));
}

TEST(CImageTileContent, FarSourcePositionsDoNotWrapIn32Bits)
{
    // Column 32000 of the target reads source column 65541, which a 32-bit
    // 16.16 position would wrap to column 5.
    CImageTile8 source;
    source.Resize(100, 1);
    source.SetPixel(5, 0, 77);
    CImageTile8 target;
    target.Resize(32760, 1);
    ASSERT_TRUE(target.TransformFromAll(source, 0.0, 0.25, false, nullptr, 3061, 0, nullptr));
    EXPECT_EQ(target.GetPixel(32000, 0), 0);
    EXPECT_EQ(target.GetPixel(15616, 0), 77);
}

} // namespace
} // namespace kiln
