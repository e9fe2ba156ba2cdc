/*
 * Checks the noise filters for 1, 8 and 32 bit tiles, partly by exact prediction and partly by
 * counting. A test sets the seed, runs a filter over an area and then either replays the same
 * draws through its own RandomSequence or checks that the number of changed pixels falls in a wide
 * band. The seed is shared state that outlives a filter call, so a test has to set it before the
 * first filter it runs. The exact checks depend on the order and number of draws per pixel; a
 * filter that draws once more or less shifts every later value.
 */
#include "filters/Noise.h"

#include <gtest/gtest.h>

#include "FilterTestScope.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "platform/Random.h"

namespace kiln {
namespace {

using test::Area;

void Fill8(CImageTile8& image, int32_t w, int32_t h, uint8_t v)
{
    image.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.SetPixel(x, y, v);
}

TEST(Noise, StrengthOneChangesNoValueAndTwoOnlyLowers)
{
    CImageTile8 grey;
    Fill8(grey, 40, 30, 100);
    CImageTile32 colour;
    colour.Resize(40, 30);
    for (int32_t x = 0; x < 40; ++x)
        colour.SetPixel(x, 7, 0x80a0b0c0);
    SetNoiseSeed(99);
    TFilterScope scope = Area(0, 0, 40, 30);
    AddNoise8(scope, grey, 1.0);
    AddNoise32(scope, colour, 1.0, 0);
    int lowered = 0;
    for (int32_t x = 0; x < 40; ++x) {
        EXPECT_EQ(grey.GetPixel(x, 5), 100);
        EXPECT_EQ(colour.GetPixel(x, 7), 0x80a0b0c0u);
    }
    // The term is draw % 2 - 1, so -1 or 0. The image still holds 100 everywhere, because strength
    // 1 gives draw % 1 - 0 = 0.
    AddNoise8(scope, grey, 2.0);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const uint8_t v = grey.GetPixel(x, y);
            EXPECT_TRUE(v == 100 || v == 99) << int(v);
            lowered += v == 99;
        }
    // About half of the 1200 pixels, 600, should drop; the band leaves room for chance.
    EXPECT_GT(lowered, 400);
    EXPECT_LT(lowered, 800);
}

TEST(Noise, FollowsTheSeededSequenceRowByRow)
{
    // 8 bits, strength 40: value + draw % 40 - 20 for pixels (0, 0), (1, 0),
    // (0, 1) in that order, the area starting at (2, 3).
    CImageTile8 image;
    Fill8(image, 6, 6, 128);
    SetNoiseSeed(1234);
    TFilterScope scope = Area(2, 3, 2, 2);
    AddNoise8(scope, image, 40.0);
    RandomSequence draws(1234);
    // A braced list is evaluated from left to right, so the four draws are taken in pixel order.
    const int expected[4] = { 128 + draws.Next() % 40 - 20, 128 + draws.Next() % 40 - 20, 128 + draws.Next() % 40 - 20,
        128 + draws.Next() % 40 - 20 };
    EXPECT_EQ(image.GetPixel(2, 3), expected[0]);
    EXPECT_EQ(image.GetPixel(3, 3), expected[1]);
    EXPECT_EQ(image.GetPixel(2, 4), expected[2]);
    EXPECT_EQ(image.GetPixel(3, 4), expected[3]);
    EXPECT_EQ(image.GetPixel(1, 3), 128) << "outside the area";

    // 32 bits: mode 0 draws for R, G, B in that order; mode 1 once for all;
    // a transparent pixel draws nothing.
    CImageTile32 colour;
    colour.Resize(4, 1);
    colour.SetPixel(0, 0, 0x00405060);
    colour.SetPixel(1, 0, 0xc0406080);
    colour.SetPixel(2, 0, 0x11406080);
    SetNoiseSeed(77);
    TFilterScope row = Area(0, 0, 4, 1);
    AddNoise32(row, colour, 64.0, 0);
    RandomSequence more(77);
    const auto term = [&more] { return more.Next() % 64 - 32; };
    // Each declarator is completed before the next, which fixes the draw order. The terms run from
    // -32 to 31, so no channel leaves 0 to 255 and the shifted parts below cannot overlap.
    const int r = 0x40 + term(), g = 0x60 + term(), b = 0x80 + term();
    EXPECT_EQ(colour.GetPixel(0, 0), 0x00405060u);
    EXPECT_EQ(colour.GetPixel(1, 0), 0xc0000000u | r << 16 | g << 8 | b);
    // The first pass changed both pixels, so they are set back before mode 1 runs.
    colour.SetPixel(1, 0, 0xc0406080);
    colour.SetPixel(2, 0, 0x11406080);
    SetNoiseSeed(77);
    AddNoise32(row, colour, 64.0, 1);
    RandomSequence once(77);
    const int t = once.Next() % 64 - 32;
    EXPECT_EQ(colour.GetPixel(1, 0), 0xc0000000u | (0x40 + t) << 16 | (0x60 + t) << 8 | (0x80 + t));
    // The second draw of the sequence belongs to the second visible pixel, as mode 1 uses one per
    // pixel.
    const int t2 = once.Next() % 64 - 32;
    EXPECT_EQ(colour.GetPixel(2, 0), 0x11000000u | (0x40 + t2) << 16 | (0x60 + t2) << 8 | (0x80 + t2));
    EXPECT_EQ(colour.GetPixel(3, 0), 0u);
    EXPECT_EQ(colour.CountTiles(), 1);
}

TEST(Noise, ValuesAreLimitedAndBlackMayRise)
{
    CImageTile8 image;
    image.Resize(64, 64);
    SetNoiseSeed(5);
    TFilterScope scope = Area(0, 0, 64, 64);
    AddNoise8(scope, image, 200.0);
    int raised = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            raised += image.GetPixel(x, y) != 0;
    // Terms run from -100 to 99 and those below 0 are cut to 0. That leaves 99 of 200 that raise a
    // pixel, about 2028 of 4096.
    EXPECT_GT(raised, 1500) << "about half the terms are positive";
    EXPECT_LT(raised, 2600);
}

TEST(Noise, TheSameSeedRepeatsAnotherDiffers)
{
    CImageTile8 a, b, c;
    for (CImageTile8* i : { &a, &b, &c })
        Fill8(*i, 50, 20, 90);
    TFilterScope scope = Area(0, 0, 50, 20);
    SetNoiseSeed(4000);
    AddNoise8(scope, a, 30.0);
    // No new seed is set here: b equals a only because each call starts the sequence again from
    // the seed.
    AddNoise8(scope, b, 30.0);
    SetNoiseSeed(4001);
    AddNoise8(scope, c, 30.0);
    int same = 0, differ = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 50; ++x) {
            same += a.GetPixel(x, y) == b.GetPixel(x, y);
            differ += a.GetPixel(x, y) != c.GetPixel(x, y);
        }
    EXPECT_EQ(same, 1000);
    // With 30 possible terms, two unrelated sequences still agree on about one pixel in 30, so not
    // all 1000 can be expected to differ.
    EXPECT_GT(differ, 500);
}

TEST(Noise, BitsFlipWithTheThresholdAndOnlyWhereTheMaskReachesHalf)
{
    struct Case {
        double strength;
        // The bands fit a chance of strength / 256: 256 flips at strength 1 and 32768 at 128.
        // Strength 500 shares the band of 128, so the chance stops at one half.
        int low, high; // flips of 65536 pixels
    } cases[] = { { 1.0, 150, 380 }, { 128.0, 31000, 34500 }, { 500.0, 31000, 34500 } };
    for (const Case& c : cases) {
        CImageTile1 bits;
        bits.Resize(256, 256);
        SetNoiseSeed(321);
        TFilterScope scope = Area(0, 0, 256, 256);
        AddNoise1(scope, bits, c.strength);
        int flipped = 0;
        for (int32_t y = 0; y < 256; ++y)
            for (int32_t x = 0; x < 256; ++x)
                flipped += bits.GetPixel(x, y);
        EXPECT_GT(flipped, c.low) << c.strength;
        EXPECT_LT(flipped, c.high) << c.strength;
    }

    // Mask 127 over the left half, 128 over the right, at offset (3, 0).
    CImageTile1 bits;
    bits.Resize(64, 64);
    CImageTile8 mask;
    mask.Resize(80, 70);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            mask.SetPixel(x + 3, y, x < 32 ? 127 : 128);
    TFilterScope scope = Area(0, 0, 64, 64);
    scope.mask = &mask;
    scope.maskX = 3;
    SetNoiseSeed(8);
    AddNoise1(scope, bits, 128.0);
    int left = 0, right = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            (x < 32 ? left : right) += bits.GetPixel(x, y);
    EXPECT_EQ(left, 0);
    // The right half has 2048 pixels, of which about 1024 flip.
    EXPECT_GT(right, 700);
}

TEST(Noise, AMaskBlendsDividingAgainstTheSource)
{
    CImageTile8 image;
    Fill8(image, 8, 4, 100);
    CImageTile8 mask;
    mask.Resize(8, 4);
    mask.SetPixel(5, 2, 51);
    TFilterScope scope = Area(0, 0, 8, 4);
    scope.mask = &mask;
    SetNoiseSeed(2);
    AddNoise8(scope, image, 100.0);
    RandomSequence draws(2);
    int fresh = 0;
    // Pixel (5, 2) is number 21 in row order, so the loop takes 22 draws and keeps the last.
    // Pixels under mask 0 use up a draw too.
    for (int i = 0; i <= 2 * 8 + 5; ++i)
        fresh = std::clamp(100 + draws.Next() % 100 - 50, 0, 255);
    // Both products are summed before one truncating division: a fresh value of 149 gives 27999 /
    // 255 = 109.
    EXPECT_EQ(image.GetPixel(5, 2), (51 * fresh + 204 * 100) / 255);
    EXPECT_EQ(image.GetPixel(4, 2), 100) << "mask 0";
}

} // namespace
} // namespace kiln
