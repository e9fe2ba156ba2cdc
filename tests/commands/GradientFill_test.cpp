/*
 * Checks the gradient ramp by itself, then the fills that lay it on 32-bit, 8-bit and 1-bit tile
 * images. A table first fixes the step, 0 to 255, that a ramp gives at single pixels for several
 * shapes and repeat modes. The fill tests then mostly use the segment from x = 0 to 255, where the
 * step equals x, and read single pixels back. Each test makes its own images, and two of them
 * count tiles to show where the fill stored pixels.
 */
#include "commands/GradientFill.h"

#include <gtest/gtest.h>

#include "image/CDither.h"
#include "image/CImageTile.h"

namespace kiln {
namespace {

// The fields left out here (ofsx, ofsy, colours, keepAlpha) keep the defaults of TGradientParam; a
// test that needs them sets them on the returned value.
TGradientParam Segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t shape, uint8_t repeat)
{
    return TGradientParam { .x0 = x0, .y0 = y0, .x1 = x1, .y1 = y1, .shape = shape, .repeat = repeat };
}

uint8_t StepAt(const TGradientParam& p, int32_t x, int32_t y)
{
    uint8_t t = 0;
    CGradientRamp(p).Row(x, y, 1, &t);
    return t;
}

// The expected linear steps fit distance * 256 / length cut to 255: at 6900 of 7000 that is 252,
// where a factor of 255 would give 251. The clamped radial rows fit 255 * d² / r², so halfway out
// is 63, while the repeating radial rows go by the plain distance and give 127. Repeat 2 mirrors
// on both sides of the start: 300 pixels away in either direction gives 511 - 300 = 211.
TEST(GradientRamp, StepsOfEachShapeAndRepeat)
{
    const struct {
        TGradientParam param;
        int32_t x, y;
        int t;
    } cases[] = {
        // Linear, clamped: 256 steps along the segment.
        { Segment(0, 0, 255, 0, 0, 0), 0, 7, 0 },
        { Segment(0, 0, 255, 0, 0, 0), 128, 7, 128 },
        { Segment(0, 0, 255, 0, 0, 0), 255, 7, 255 },
        { Segment(0, 0, 255, 0, 0, 0), 300, 7, 255 },
        { Segment(20, 0, 275, 0, 0, 0), 5, 3, 0 },
        // A segment of 256 pixels: s is the distance from the start.
        { Segment(400, 0, 656, 0, 0, 1), 700, 9, 44 },
        { Segment(400, 0, 656, 0, 0, 1), 399, 9, 255 },
        { Segment(400, 0, 656, 0, 0, 2), 700, 9, 211 },
        { Segment(400, 0, 656, 0, 0, 2), 100, 9, 211 },
        // Radial, clamped: by the square of the distance.
        { Segment(100, 100, 200, 100, 1, 0), 150, 100, 63 },
        { Segment(100, 100, 200, 100, 1, 1), 150, 100, 127 },
        { Segment(100, 100, 200, 100, 2, 0), 100, 100, 255 },
        { Segment(100, 100, 200, 100, 2, 0), 200, 100, 0 },
        // A 7,000-pixel drag ends at its release point (a 16.16 step
        // would give 242 here), and a drag longer than 46,340 pixels
        // neither overflows its squared length nor its sum.
        { Segment(0, 0, 7000, 0, 0, 0), 6900, 0, 252 },
        { Segment(0, 0, 46341, 0, 0, 0), 23200, 0, 128 },
        { Segment(0, 0, 46341, 0, 1, 0), 23200, 0, 63 },
        { Segment(0, 0, 0, 50000, 1, 1), 0, 25000, 127 },
    };
    for (const auto& c : cases) {
        const TGradientParam& p = c.param;
        // The cases share this one assertion, so the message has to name the failing one. int()
        // keeps the uint8_t fields from printing as characters.
        EXPECT_EQ(StepAt(p, c.x, c.y), c.t) << "(" << p.x0 << "," << p.y0 << ")-(" << p.x1 << "," << p.y1 << ") shape "
                                            << int(p.shape) << " repeat " << int(p.repeat) << " at " << c.x;
    }
    // A segment whose ends coincide has no length to divide by, so the ramp must report itself as
    // not valid.
    EXPECT_FALSE(CGradientRamp(Segment(5, 6, 5, 6, 0, 0)).Valid());
}

TEST(GradientFill, BlackToWhiteOn32Bits)
{
    CImageTile32 image;
    image.Resize(300, 20);
    TGradientParam p = Segment(0, 0, 255, 0, 0, 0);
    ASSERT_TRUE(GradientFill32(image, nullptr, NRECT(0, 0, 300, 20), p, 0xff000000u, 0xffffffffu, nullptr));
    EXPECT_EQ(image.GetPixel(0, 5), 0xff000000u);
    // Step 128 mixes black and white to 0x80 in each colour channel. Pixel 299 below lies past the
    // end of the segment and stays white through the clamp.
    EXPECT_EQ(image.GetPixel(128, 5), 0xff808080u);
    EXPECT_EQ(image.GetPixel(255, 19), 0xffffffffu);
    EXPECT_EQ(image.GetPixel(299, 0), 0xffffffffu);
    EXPECT_FALSE(GradientFill32(image, nullptr, NRECT(0, 0, 300, 20), Segment(3, 3, 3, 3, 0, 0), 0, 0, nullptr));
}

TEST(GradientFill, ForegroundOnlyTakesTheSelectionAsStrength)
{
    // Layer moved by (30, 10): layer pixel (5, 4) reads the selection at
    // page pixel (35, 14).
    CImageTile32 image;
    image.Resize(100, 50);
    CImageTile8 selection;
    selection.Resize(200, 100);
    selection.SetPixel(35, 14, 128);
    selection.SetPixel(36, 14, 255);
    TGradientParam p = Segment(5, 4, 105, 4, 0, 0);
    p.ofsx = 30;
    p.ofsy = 10;
    // With one colour the step lowers the strength instead of mixing in the background. Pixel 5
    // has step 0, so the selection's 128 becomes alpha 0x80; pixel 6 has step 1 * 256 / 100 = 2;
    // pixel 7 is not selected and stays empty.
    p.colours = 1;
    ASSERT_TRUE(GradientFill32(image, &selection, NRECT(0, 0, 100, 50), p, 0xff204060u, 0xffffffffu, nullptr));
    EXPECT_EQ(image.GetPixel(5, 4), 0x80204060u);
    // One pixel on: t = 2, strength 253.
    EXPECT_EQ(image.GetPixel(6, 4) >> 24, 253u);
    EXPECT_EQ(image.GetPixel(7, 4), 0u);
    EXPECT_EQ(image.CountTiles(), 1);
}

TEST(GradientFill, KeptAlphaStaysAndNoTileIsMade)
{
    CImageTile32 image;
    image.Resize(300, 300);
    image.SetPixel(140, 10, 0xff000000u);
    image.SetPixel(141, 10, 0x00000000u);
    image.SetPixel(142, 10, 0x40000000u);
    TGradientParam p = Segment(0, 0, 255, 0, 0, 0);
    p.keepAlpha = true;
    ASSERT_TRUE(GradientFill32(image, nullptr, NRECT(0, 0, 300, 300), p, 0xff000000u, 0xffffffffu, nullptr));
    // The fill area covers the whole image, yet the one tile made by the SetPixel calls is still
    // the only one.
    EXPECT_EQ(image.CountTiles(), 1);
    EXPECT_EQ(image.GetPixel(140, 10) >> 24, 0xffu);
    EXPECT_NE(image.GetPixel(140, 10), 0xff000000u);
    EXPECT_EQ(image.GetPixel(141, 10) >> 24, 0u);
    EXPECT_EQ(image.GetPixel(142, 10) >> 24, 0x40u);

    // 8 bits: only existing tiles change.
    CImageTile8 ink;
    ink.Resize(300, 300);
    ink.SetPixel(200, 200, 10);
    ASSERT_TRUE(GradientFill8(ink, nullptr, NRECT(0, 0, 300, 300), p, 255, 0, nullptr));
    EXPECT_EQ(ink.CountTiles(), 1);
    EXPECT_EQ(ink.GetPixel(10, 10), 0u);
    // This pixel was 0 but shares a tile with (200, 200), so it is filled; (10, 10) lies where no
    // tile exists.
    EXPECT_EQ(ink.GetPixel(128, 128), 255u - 128u);
}

TEST(GradientFill, OneBitFollowsTheDitherAtLayerPixels)
{
    CDither threshold;
    threshold.SetStyle(1);
    CImageTile1 bits;
    bits.Resize(300, 10);
    bits.SetPixel(200, 3, 1);
    const TGradientParam p = Segment(0, 0, 255, 0, 0, 0);
    ASSERT_TRUE(GradientFill1(bits, nullptr, NRECT(0, 0, 300, 10), p, 255, 0, threshold, nullptr));
    // The ink value is 255 - x, so it falls from 128 at x = 127 to 127 at x = 128, and on this row
    // the threshold separates the two.
    EXPECT_EQ(bits.GetPixel(0, 3), 1u);
    EXPECT_EQ(bits.GetPixel(127, 3), 1u);
    EXPECT_EQ(bits.GetPixel(128, 3), 0u);
    EXPECT_EQ(bits.GetPixel(200, 3), 0u) << "foreground to background clears bits too";

    // Foreground only sets bits and keeps the others.
    CImageTile1 kept;
    kept.Resize(300, 10);
    kept.SetPixel(200, 3, 1);
    TGradientParam only = p;
    only.colours = 1;
    ASSERT_TRUE(GradientFill1(kept, nullptr, NRECT(0, 0, 300, 10), only, 255, 0, threshold, nullptr));
    EXPECT_EQ(kept.GetPixel(127, 3), 1u);
    EXPECT_EQ(kept.GetPixel(128, 3), 0u);
    // The ink value here is 55, which cleared this bit in the fill above; with one colour the bit
    // set beforehand stays.
    EXPECT_EQ(kept.GetPixel(200, 3), 1u);
}

} // namespace
} // namespace kiln
