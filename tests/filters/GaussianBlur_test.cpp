/*
 * Checks the 8-bit and 32-bit Gaussian blur on small tile images whose results can be worked out
 * by hand or bounded. Each test paints its input, puts the area and an optional mask with its
 * offset into a scope record, blurs, and reads pixels back. Apart from the test with a separate
 * destination, source and destination are the same image, so the blur is exercised in place.
 */
#include "filters/GaussianBlur.h"

#include "image/CImageTile.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <limits>

namespace kiln {
namespace {

TFilterScope Scope(int32_t x, int32_t y, int32_t w, int32_t h)
{
    TFilterScope s;
    s.area = NRECT(x, y, w, h);
    return s;
}

// A linear congruential step in wrapping unsigned arithmetic: one seed gives the same picture each
// time, so a second call serves as the untouched copy. The shift skips the lowest bits, which
// repeat after very few steps in such a generator.
template <class Tile> void Noise(Tile& img, int32_t w, int32_t h, uint32_t seed)
{
    img.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            img.SetPixel(x, y, static_cast<typename Tile::Pixel>(seed >> 8));
        }
}

TEST(GaussianBlur, RadiusBelowOneTapOrNotPositiveChangesNothing)
{
    // NaN is in the list because it fails every ordered comparison, so a guard that only asks
    // whether r <= 0 would let it through.
    for (double r : { 0.2, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN() }) {
        CImageTile8 a, b;
        Noise(a, 40, 30, 7);
        Noise(b, 40, 30, 7);
        TFilterScope s = Scope(0, 0, 40, 30);
        EXPECT_EQ(GaussianBlur8(s, a, a, { r }), 1);
        EXPECT_TRUE(test::SamePixels(a, b)) << r;
        CImageTile32 c, d;
        Noise(c, 40, 30, 9);
        Noise(d, 40, 30, 9);
        GaussianBlur32(s, c, c, { r });
        EXPECT_TRUE(test::SamePixels(c, d)) << r;
    }
}

TEST(GaussianBlur, SinglePixelAtRadiusPointFourMixesWithWeightTwo)
{
    // Weights 64 and 2: a lone 255 becomes 240 across the row (255 x 64 /
    // 68) and 7 beside it, then the columns do the same to those.
    CImageTile8 img;
    img.Resize(9, 9);
    img.SetPixel(4, 4, 255);
    TFilterScope s = Scope(0, 0, 9, 9);
    GaussianBlur8(s, img, img, { 0.4 });
    // The column pass works on the 240 and 7 left by the rows, rounding down: 240 x 64 / 68 = 225,
    // 7 x 64 / 68 = 6, and 240 x 2 / 68 = 7 above and below. Getting 6 at the sides but 7 above
    // shows that rows go first.
    EXPECT_EQ(img.GetPixel(4, 4), 225);
    EXPECT_EQ(img.GetPixel(3, 4), 6);
    EXPECT_EQ(img.GetPixel(5, 4), 6);
    EXPECT_EQ(img.GetPixel(4, 3), 7);
    EXPECT_EQ(img.GetPixel(4, 5), 7);
    EXPECT_EQ(img.GetPixel(3, 3), 0);
    EXPECT_EQ(img.GetPixel(4, 2), 0);
}

TEST(GaussianBlur, OpaquePixelKeepsItsColourWhileAlphaSpreads)
{
    CImageTile32 img;
    img.Resize(21, 21);
    img.SetPixel(10, 10, 0xff336699u);
    TFilterScope s = Scope(0, 0, 21, 21);
    GaussianBlur32(s, img, img, { 2.0 });
    int reached = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            const uint32_t p = img.GetPixel(x, y);
            if (p == 0)
                continue;
            ++reached;
            EXPECT_EQ(p & 0xffffffu, 0x336699u) << x << ", " << y;
        }
    // More than a 5 x 5 block must be reached; otherwise the colour check could pass on the centre
    // pixel alone.
    EXPECT_GT(reached, 25);
    EXPECT_LT(img.GetPixel(10, 10) >> 24, 255u);
}

TEST(GaussianBlur, NothingBleedsInFromOutsideTheArea)
{
    // Ink to the right of and below the area; the area's own pixels are
    // uniform, so its blur must leave them exactly as they are.
    CImageTile8 img;
    img.Resize(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            img.SetPixel(x, y, x < 10 && y < 10 ? 100 : 250);
    CImageTile8 before;
    before.Assign(img);
    // Runs from -5 to 9 on each axis, so on the image it covers exactly the square of 100s while
    // its origin lies outside.
    TFilterScope s = Scope(-5, -5, 15, 15);
    GaussianBlur8(s, img, img, { 3.0 });
    EXPECT_TRUE(test::SamePixels(img, before));
}

TEST(GaussianBlur, PartialMaskBlendsInBothPasses)
{
    // A lone ink dot whose pixel alone is half selected: the horizontal
    // pass blends toward the blur, the vertical pass blends again from there.
    CImageTile8 full, masked, mask;
    for (CImageTile8* img : { &full, &masked }) {
        img->Resize(21, 21);
        img->SetPixel(10, 10, 255);
    }
    mask.Resize(21, 21);
    mask.SetPixel(10, 10, 128);
    TFilterScope s = Scope(0, 0, 21, 21);
    GaussianBlur8(s, full, full, { 1.0 });
    s.mask = &mask;
    GaussianBlur8(s, masked, masked, { 1.0 });
    const int blurred = full.GetPixel(10, 10);
    // One blend by hand: weights 128 and 127 add up to 255, and the shifts divide by 255. For a
    // blurred value of 100, t = 45186 and once = 177. The second blend must go below that, yet
    // stay above the full blur.
    const int t = blurred * 128 + 255 * 127 + 1;
    const int once = (t + (t >> 8)) >> 8;
    EXPECT_LT(masked.GetPixel(10, 10), once);
    EXPECT_GT(masked.GetPixel(10, 10), blurred);
    EXPECT_EQ(masked.GetPixel(9, 10), 0);
    EXPECT_EQ(masked.GetPixel(10, 9), 0);
}

TEST(GaussianBlur, MaskIsReadAtItsOffset)
{
    CImageTile8 img, mask;
    img.Resize(10, 10);
    img.SetPixel(5, 5, 255);
    mask.Resize(30, 30);
    mask.SetPixel(25, 25, 255); // governs image pixel (5, 5) only
    TFilterScope s = Scope(0, 0, 10, 10);
    s.mask = &mask;
    // Image (5, 5) now reads mask (25, 25). Its neighbours read zeros, so they take no ink
    // although the dot itself fades.
    s.maskX = 20;
    s.maskY = 20;
    GaussianBlur8(s, img, img, { 1.0 });
    EXPECT_LT(img.GetPixel(5, 5), 255);
    EXPECT_EQ(img.GetPixel(4, 5), 0);
    EXPECT_EQ(img.GetPixel(5, 4), 0);
}

TEST(GaussianBlur, TransparentPixelUnderPartialMaskTakesTheFilteredColour)
{
    CImageTile32 img;
    img.Resize(3, 1);
    img.SetPixel(0, 0, 0xff0000ffu);
    img.SetPixel(1, 0, 0x00ff0000u); // transparent red: its colour must go
    CImageTile8 mask;
    mask.Resize(3, 1);
    mask.SetPixel(1, 0, 128);
    TFilterScope s = Scope(0, 0, 3, 1);
    s.mask = &mask;
    // Pixel 0 is unselected and keeps its value, yet still feeds the blur of pixel 1. The red has
    // alpha 0 and so no weight; blending colour channels without regard to alpha would leave some
    // red behind.
    GaussianBlur32(s, img, img, { 1.0 });
    const uint32_t p = img.GetPixel(1, 0);
    EXPECT_EQ(p & 0xffffffu, 0x0000ffu);
    EXPECT_GT(p >> 24, 0u);
    EXPECT_LT(p >> 24, 128u);
    EXPECT_EQ(img.GetPixel(0, 0), 0xff0000ffu);
}

TEST(GaussianBlur, SeparateDestinationGetsOnlyColumnsWithContent)
{
    CImageTile8 src, dst;
    src.Resize(300, 4);
    src.SetPixel(2, 1, 200);
    dst.Resize(300, 4);
    dst.SetPixel(200, 1, 77); // a column the blur has nothing for
    TFilterScope s = Scope(0, 0, 300, 4);
    GaussianBlur8(s, src, dst, { 1.0 });
    EXPECT_EQ(dst.GetPixel(200, 1), 77);
    EXPECT_GT(dst.GetPixel(2, 1), 0);
    EXPECT_EQ(src.GetPixel(2, 1), 200);
}

TEST(GaussianBlur, HugeRadiusStaysSymmetricAndBounded)
{
    // Radii of 86 and more overflow 32-bit sums; the sums are wide.
    CImageTile32 img;
    img.Resize(301, 3);
    // The ink is centred on column 150 of 301, so x and 300 - x must match. Column 0 is 100 away
    // from it, inside the radius, and must receive some alpha.
    for (int x = 100; x <= 200; ++x)
        img.SetPixel(x, 1, 0xffffffffu);
    TFilterScope s = Scope(0, 0, 301, 3);
    GaussianBlur32(s, img, img, { 200.0 });
    for (int x = 0; x < 150; ++x)
        ASSERT_EQ(img.GetPixel(x, 1), img.GetPixel(300 - x, 1)) << x;
    EXPECT_EQ(img.GetPixel(0, 1) & 0xffffffu, 0xffffffu);
    EXPECT_GT(img.GetPixel(0, 1) >> 24, 0u);
}

} // namespace
} // namespace kiln
