/*
 * Exercises the 32-bit drawing that ends in visible pixels: anti-aliased discs, a gradient icon,
 * thumbnails and doubled lines. Each test draws on a small image with a known background and reads
 * back a few pixels chosen inside, on and beyond the shape. Colours are packed with alpha in the
 * top byte, so many checks look at that byte alone to see whether a pixel was touched.
 */
#include "image/CImage32.h"

#include "image/DrawDoubleLine.h"
#include "image/TDabParam32.h"
#include "image/TFillerGradient.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

uint8_t Alpha(const CImage32& image, int32_t x, int32_t y)
{
    return static_cast<uint8_t>(image.GetPixel(x, y) >> 24);
}

TEST(FillCircleAA, RefusesRadiiOutsideTheRangeAndDiscsOffTheImage)
{
    CImage32 image(40, 40);
    image.Fill(0);
    TDabParam32 dab;
    dab.color = 0xff000000;
    // A radius must be above 0 and at most 500, and the disc must reach the image: about x = -30
    // with radius 5 it ends at -25 and nothing is drawn.
    const struct {
        double cx, cy, r;
        bool drawn;
    } cases[] = {
        { 20, 20, 0.0, false },
        { 20, 20, 501.0, false },
        { 20, 20, -3.0, false },
        { 20, 20, 500.0, true },
        { -30, 20, 5.0, false },
        { 20, 100, 5.0, false },
        { 1e300, 20, 5.0, false },
        { 20, 20, 0.5, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(image.FillCircleAA(c.cx, c.cy, c.r, dab), c.drawn) << c.cx << " " << c.cy << " " << c.r;
}

TEST(FillCircleAA, CoversTheInsideAndShadesTheRim)
{
    TDabParam32 dab;
    dab.color = 0xff000000;
    CImage32 image(40, 40);
    image.Fill(0);
    ASSERT_TRUE(image.FillCircleAA(20.0, 20.0, 8.0, dab));
    EXPECT_EQ(image.GetPixel(20, 20), 0xff000000u);
    EXPECT_EQ(image.GetPixel(14, 20), 0xff000000u);
    EXPECT_EQ(Alpha(image, 29, 20), 0); // past the rim
    EXPECT_EQ(Alpha(image, 20, 29), 0);
    // A rim pixel the circle cuts through is partly covered.
    const uint8_t rim = Alpha(image, 25, 25);
    EXPECT_GT(rim, 0);
    EXPECT_LT(rim, 255);

    // Without anti-aliasing every pixel is all or nothing.
    dab.antiAlias = 0;
    image.Fill(0);
    image.FillCircleAA(20.0, 20.0, 8.0, dab);
    // The same disc drawn hard-edged may leave only the two extreme alpha values, on the rim as
    // well.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_TRUE(Alpha(image, x, y) == 0 || Alpha(image, x, y) == 255) << x << "," << y;
}

TEST(FillCircleAA, SmallDiscsSampleEveryPixelAndTintKeepsTransparency)
{
    TDabParam32 dab;
    dab.color = 0xffffffff;
    dab.alpha = 96;
    // The row marker's inner dot: radius 2.5 sampled pixel by pixel.
    CImage32 image(20, 20);
    image.Fill(0xff000000);
    ASSERT_TRUE(image.FillCircleAA(10.0, 10.0, 2.5, dab));
    // White at alpha 96 lightens the black, but the page was opaque and has to stay opaque.
    EXPECT_NE(image.GetPixel(10, 10), 0xff000000u);
    // This pixel is 4 away from the centre, beyond the radius of 2.5.
    EXPECT_EQ(image.GetPixel(14, 10), 0xff000000u);
    EXPECT_EQ(Alpha(image, 10, 10), 255);

    // Tinting changes only pixels that are not transparent.
    dab.writeAlpha = 0;
    dab.alpha = 255;
    image.Fill(0);
    image.SetPixel(10, 10, 0xff000000);
    image.FillCircleAA(10.0, 10.0, 4.0, dab);
    // The one opaque pixel takes the full tint, while its clear neighbour inside the same disc
    // stays 0.
    EXPECT_EQ(image.GetPixel(10, 10), 0xffffffffu);
    EXPECT_EQ(image.GetPixel(11, 10), 0u);
}

TEST(DrawGradientIcon, BackgroundByFillModeThenTheGradient)
{
    TFillerGradient g;
    g.c0 = 0xffff0000;
    g.c1 = 0xff0000ff;
    CImage32 icon(30, 30);
    icon.Fill(0);
    icon.DrawGradientIcon(g);
    // Linear from (5, 5) to (25, 25): the start colour before the start,
    // the end colour after the end.
    EXPECT_EQ(icon.GetPixel(0, 0), 0xffff0000u);
    EXPECT_EQ(icon.GetPixel(29, 29), 0xff0000ffu);
}

TEST(StretchThumbnail, BoxFilteredUpTo320By320OrWhenSmooth)
{
    // Alternating black and white columns: an average is grey, a nearest
    // pick is black or white.
    CImage32 source(642, 640);
    for (int32_t y = 0; y < 640; ++y)
        for (int32_t x = 0; x < 642; ++x)
            source.SetPixel(x, y, x % 2 ? 0xffffffff : 0xff000000);
    // Red alone is enough to judge, since the source columns have equal red, green and blue.
    const auto isGrey = [](uint32_t p) {
        const uint32_t r = (p >> 16) & 0xff;
        return r > 40 && r < 215;
    };
    const struct {
        int32_t w, h;
        // One column more than 320 switches to the nearest pick, unless smooth asks for the
        // average.
        bool smooth, grey;
    } cases[] = { { 320, 320, false, true }, { 321, 320, false, false }, { 321, 320, true, true } };
    for (const auto& c : cases) {
        CImage32 thumb(c.w, c.h);
        ASSERT_TRUE(thumb.StretchThumbnail(source, c.smooth));
        EXPECT_EQ(isGrey(thumb.GetPixel(100, 100)), c.grey) << c.w << " " << c.smooth;
    }
}

TEST(DrawDoubleLine, SecondLineBelowFlatLinesAndBesideSteepOnes)
{
    CImage32 image(20, 20);
    image.Fill(0);
    // The line runs 13 across and 1 down, so its twin lies one row lower and the row above stays
    // clear.
    DrawDoubleLine(image, 2, 5, 15, 6, 0xffff0000, 255);
    EXPECT_EQ(image.GetPixel(2, 5), 0xffff0000u);
    EXPECT_EQ(image.GetPixel(2, 6), 0xffff0000u);
    EXPECT_EQ(image.GetPixel(3, 5) >> 24, 0xffu);
    EXPECT_EQ(image.GetPixel(2, 4), 0u);

    image.Fill(0);
    // For a steep line the twin moves one column to the right instead, and the column to the left
    // stays clear.
    DrawDoubleLine(image, 5, 2, 6, 15, 0xffff0000, 255);
    EXPECT_EQ(image.GetPixel(5, 2), 0xffff0000u);
    EXPECT_EQ(image.GetPixel(6, 2), 0xffff0000u);
    EXPECT_EQ(image.GetPixel(4, 2), 0u);
}

} // namespace
} // namespace kiln
