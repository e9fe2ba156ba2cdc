/*
 * Checks the pixel measures, the byte packing and the byte swapping, mostly on 32-bit pixels built
 * by Px. Blue sits in the lowest byte and alpha in the highest, and the measures read the channels
 * through a pointer to the packed value.
 */
#include "util/PixelTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace kiln {
namespace {

// Takes the channels in the order alpha, red, green, blue and hands them over lowest byte first:
// Px(9, 30, 60, 90) is 0x091E3C5A.
uint32_t Px(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return MakeDword32(b, g, r, a);
}

TEST(PixelTypes, ColourMetrics)
{
    const uint32_t white = Px(255, 255, 255, 255), black = Px(255, 0, 0, 0), green = Px(0, 0, 255, 0);
    EXPECT_EQ(PixelLuminance(&white), 255);
    EXPECT_EQ(PixelLuminance(&green), 149);
    const uint32_t c = Px(9, 30, 60, 90);
    // Alpha takes no part: (30 + 60 + 90) / 3 is 60, while counting the 9 would give 47.
    EXPECT_EQ(PixelAverage(&c), 60);
    EXPECT_EQ(PixelLightness(&c), 60);
    const uint32_t d = Px(9, 31, 60, 90);
    EXPECT_EQ(PixelDifference(&c, &d), 1); // any difference counts
    EXPECT_EQ(PixelDifference(&c, &c), 0);
    EXPECT_EQ(PixelDifference(&black, &white), 255);
    const uint32_t t0 = Px(0, 0, 0, 0), t1 = Px(255, 255, 255, 255);
    EXPECT_EQ(PixelDifference(&t0, &t1), 255); // capped
    // The sum of three squared channel differences, 3 * 255 * 255.
    EXPECT_EQ(PixelDistanceSquared(&black, &white), 195075);
    EXPECT_EQ(GrayDifference(3, 250), 247);
    EXPECT_EQ(BitDifference(0, 1), 255);
    EXPECT_EQ(BitDifference(2, 0), 0); // only bit 0 is a pixel
}

TEST(PixelTypes, BytePacking)
{
    EXPECT_EQ(MakeWord16(0x34, 0x12), 0x1234);
    EXPECT_EQ(MakeDword32(1, 2, 3, 4), 0x04030201u);
    uint32_t colorref = 0x00332211; // 0x00BBGGRR
    SwapRedBlue(&colorref);
    EXPECT_EQ(colorref, 0x00112233u);
    EXPECT_EQ(TBpp32(0xff000000u).value, 0xff000000u);
    EXPECT_EQ(TBpp8(200).value, 200);
    EXPECT_EQ(TBpp1(1).value, 1);
}

TEST(PixelTypes, ByteSwapSizes)
{
    uint8_t three[3] = { 1, 2, 3 };
    ByteSwap(three, 3);
    // A size of three is left as it was, while eight bytes are fully reversed.
    EXPECT_EQ(three[0], 1);
    EXPECT_EQ(three[2], 3);
    uint8_t eight[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    ByteSwap(eight, 8);
    const uint8_t reversed[8] = { 8, 7, 6, 5, 4, 3, 2, 1 };
    EXPECT_EQ(std::memcmp(eight, reversed, 8), 0);
    uint16_t w = 0x1234;
    ByteSwap16If(&w, 0);
    // The If forms swap only when the flag is nonzero.
    EXPECT_EQ(w, 0x1234);
    ByteSwap16(&w);
    EXPECT_EQ(w, 0x3412);
    uint32_t u = 0x11223344;
    ByteSwapU32If(&u, 1);
    EXPECT_EQ(u, 0x44332211u);
    int32_t s = 0x01020304;
    ByteSwapS32If(&s, 1);
    EXPECT_EQ(s, 0x04030201);
    ByteSwap32If(&s, 0);
    EXPECT_EQ(s, 0x04030201);
}

} // namespace
} // namespace kiln
