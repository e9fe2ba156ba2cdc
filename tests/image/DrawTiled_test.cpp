// The painters that cover an image with a repeated pattern.
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/PixelKernels.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Three different colour channels and a half alpha make a swapped channel or a changed alpha show.
constexpr uint32_t kBackground = 0x80204060u;

// 7 x 5 is no multiple of the patterns used here, so the last repeat is cut off at the right and
// at the bottom.
CImage32 Background()
{
    CImage32 image;
    image.Resize(7, 5);
    image.Fill(kBackground);
    return image;
}

TEST(DrawTiled, EachPixelTakesTheSourcePixelAtItsRemainders)
{
    // A 3 x 2 source: every pixel different, some half transparent.
    CImage32 source;
    source.Resize(3, 2);
    // Green runs from 10 to 80 + 100 + 10 = 190, so it stays within its byte and differs in all
    // six pixels.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            source.SetPixel(x, y, (x == 1 ? 0x80000000u : 0xFF000000u) | uint32_t(40 * x + 100 * y + 10) << 8);
    CImage32 image = Background();
    image.DrawTiled32(source);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            // The expected value comes from the same blend kernel, so this checks which source
            // pixel is taken and not the blend arithmetic.
            uint32_t expected = kBackground;
            const uint32_t s = source.GetPixel(x % 3, y % 2);
            BlendPixel(&expected, &s, 255);
            ASSERT_EQ(image.GetPixel(x, y), expected) << x << "," << y;
        }
    // The destination alpha is kept.
    EXPECT_EQ(image.GetPixel(3, 2) >> 24, 0x80u);
}

TEST(DrawTiled, GreyIsTheOpacityOfBlackAndBitsSetBlack)
{
    CImage8 grey;
    grey.Resize(2, 3);
    // The six opacities run from 0 to 50 + 160 = 210, all different.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x)
            grey.SetPixel(x, y, static_cast<uint8_t>(50 * x + 80 * y));
    CImage32 image = Background();
    image.DrawTiled8(grey);
    const uint32_t black = 0xFF000000u;
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            uint32_t expected = kBackground;
            BlendRgbConst(&expected, &black, grey.GetPixel(x % 2, y % 3));
            ASSERT_EQ(image.GetPixel(x, y), expected) << x << "," << y;
        }

    CImage1 bits;
    bits.Resize(3, 2);
    bits.Fill(0);
    bits.SetPixel(2, 0, 1);
    bits.SetPixel(0, 1, 1);
    image = Background();
    image.DrawTiled1(bits);
    // A set bit replaces the whole pixel, so alpha goes from 0x80 to 0xFF there.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            ASSERT_EQ(image.GetPixel(x, y), bits.GetPixel(x % 3, y % 2) ? 0xFF000000u : kBackground) << x << "," << y;
}

TEST(DrawTiled, ClearPatternPixelsLeaveTheImage)
{
    CImage32 clear;
    clear.Resize(2, 2);
    // White under zero alpha would brighten the image if the colour were used regardless of alpha.
    clear.Fill(0x00FFFFFFu);
    CImage32 image = Background();
    image.DrawTiled32(clear);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            ASSERT_EQ(image.GetPixel(x, y), kBackground) << x << "," << y;
}

} // namespace
} // namespace kiln
