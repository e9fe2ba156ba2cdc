/*
 * Checks the noise fills that paint a rectangular area of a tiled image with a mix of two values
 * or colours. The tests begin with the parts, the choice of octave grids and the sampling of one
 * grid, and go on to whole renders. The seed is shared state that is set before rendering; renders
 * from the same seed and area are then compared pixel by pixel, so a grey or unmasked cloud can
 * serve as the reference for a colour or masked one.
 */
#include "filters/CloudNoise.h"

#include <gtest/gtest.h>

#include <set>

#include "FilterTestScope.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "platform/Random.h"

namespace kiln {
namespace {

using test::Area;

TEST(CloudNoise, OctavesFollowTheAreasLargerSide)
{
    struct Case {
        const char* name;
        TNoiseOctaves octaves;
        int32_t count, firstSide, firstAmplitude, lastSide, lastAmplitude, firstStep;
    };
    // The larger side is rounded up to a power of two, so 1000 gives 1024 and 2048 stays. From
    // 1024 on, the first grid's side is that size / 256, and each further octave doubles it: 4
    // becomes 128 at the sixth cloud octave and 512 at the eighth sand one.
    const Case cases[] = {
        // 1000 x 700 uses size 1024: the 4-cell grid's 3 cells over 1024.
        { "cloud 1000x700", CloudOctaves(1000, 700), 6, 4, 255, 128, 7, 3 * 65536 / 1024 },
        { "sand 1000x700", SandOctaves(700, 1000), 8, 4, 62, 512, 62, 3 * 65536 / 1024 },
        { "cloud 1x1", CloudOctaves(1, 1), 1, 2, 255, 2, 255, 65536 },
        { "sand 1x1", SandOctaves(1, 1), 1, 2, 510, 2, 510, 65536 },
        // Below 1024 the first grid is 2 x 2 whatever the size.
        { "cloud 200x3", CloudOctaves(200, 3), 6, 2, 255, 64, 7, 65536 / 256 },
        { "sand 3x300", SandOctaves(3, 300), 8, 2, 62, 256, 62, 65536 / 512 },
        { "cloud 2048", CloudOctaves(5, 2048), 6, 8, 255, 256, 7, 7 * 65536 / 2048 },
        { "sand 32760", SandOctaves(32760, 5), 8, 128, 62, 16384, 62, 127 * 65536 / 32768 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TNoiseOctaves& o = c.octaves;
        ASSERT_EQ(o.count, c.count);
        EXPECT_EQ(o.side[0], c.firstSide);
        EXPECT_EQ(o.amplitude[0], c.firstAmplitude);
        EXPECT_EQ(o.side[o.count - 1], c.lastSide);
        EXPECT_EQ(o.amplitude[o.count - 1], c.lastAmplitude);
        // Steps are 16.16 fixed point. A grid of side n has n - 1 gaps to spread over the size, so
        // side 4 over 1024 advances 3 * 65536 / 1024 = 192 a pixel.
        EXPECT_EQ(o.step[0], c.firstStep);
        for (int32_t i = 1; i < o.count; ++i)
            EXPECT_EQ(o.side[i], 2 * o.side[i - 1]);
    }
    const TNoiseOctaves cloud = CloudOctaves(1000, 700);
    const int32_t amplitudes[6] = { 255, 127, 63, 31, 15, 7 };
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(cloud.amplitude[i], amplitudes[i]);
}

TEST(CloudNoise, SamplingWeighsTheFourCellsAndReadsZeroBeyond)
{
    CImage8 grid(3, 2);
    const uint8_t cells[6] = { 10, 200, 40, 90, 0, 250 };
    for (int32_t i = 0; i < 6; ++i)
        grid.SetPixel(i % 3, i / 3, cells[i]);
    struct Case {
        int32_t x, y;
        uint8_t expected;
    };
    // Coordinates are 16.16 and the weights add up to 255, not 256, so halfway splits 127 to 128:
    // (1270 + 25600) / 255 gives 105. At column 2.25 the absent neighbour adds nothing while the
    // cell keeps its partial weight: 40 * 191 / 255 gives 29.
    const Case cases[] = {
        { 0, 0, 10 }, // the cell itself: w00 = 255
        { 1 << 16, 1 << 16, 0 },
        { 0x8000, 0, (10 * 127 + 200 * 128) / 255 },
        // Down by half: w00 = 256 x 127 >> 8, w01 = 256 x 128 >> 8.
        { 0, 0x8000, (10 * 127 + 90 * 128) / 255 },
        // x in the last column: the column beyond reads 0.
        { (2 << 16) | 0x4000, 0, (40 * 191) / 255 },
        { -(1 << 16), 0, 0 },
    };
    for (const Case& c : cases) {
        // 77 is not among the expected results, so a call that left out untouched would fail, even
        // where 0 is expected.
        uint8_t out = 77;
        SampleNoiseGrid(grid, c.x, c.y, out);
        EXPECT_EQ(out, c.expected) << c.x << ", " << c.y;
    }
}

TEST(CloudNoise, OnePixelTakesTheFirstGridByte)
{
    for (uint32_t seed : { 1u, 5u, 600u, 0xdeadbeefu }) {
        RandomSequence draws(seed);
        // A 1 x 1 area has a single octave and its pixel lies exactly on the grid's first cell, so
        // the first draw alone decides it. A remainder of 0 gives 255 and one of 254 gives 1.
        const int v = 128 + 127 - draws.Next() % 255;
        ASSERT_GE(v, 1) << "the first octave's values lie in 1 .. 255";
        ASSERT_LE(v, 255);
        SetCloudSeed(seed);
        CImageTile8 grey;
        grey.Resize(9, 9);
        TFilterScope scope = Area(4, 6, 1, 1);
        RenderCloud8(scope, grey, 200, 10);
        EXPECT_EQ(grey.GetPixel(4, 6), (200 * v + 10 * (255 - v)) / 255) << seed;
        EXPECT_EQ(grey.GetPixel(3, 6), 0);
        CImageTile32 colour;
        colour.Resize(9, 9);
        // The seed is not set again after the grey render, so the colours match only if a render
        // starts afresh from the seed set last.
        RenderCloud32(scope, colour, 0x00ff4010u, 0x80002040u);
        const auto mix = [v](uint32_t a, uint32_t b) { return (a * static_cast<uint32_t>(v) + b * (255u - v)) / 255; };
        EXPECT_EQ(colour.GetPixel(4, 6), 0xff000000u | mix(0xff, 0) << 16 | mix(0x40, 0x20) << 8 | mix(0x10, 0x40));
    }
}

// Over a whole area, each colour pixel mixes the two colours channel by
// channel by the weight the grey cloud of the same seed shows there.
TEST(CloudNoise, EachColourPixelMixesEveryChannelByTheGreyCloudsWeight)
{
    SetCloudSeed(77);
    TFilterScope scope = Area(3, 2, 61, 43);
    CImageTile8 grey;
    grey.Resize(70, 50);
    // Drawing 255 over 0 makes the grey value equal the weight, since 255 * v / 255 = v.
    RenderCloud8(scope, grey, 255, 0);
    CImageTile32 colour;
    colour.Resize(70, 50);
    RenderCloud32(scope, colour, 0x00ff4010u, 0x80002040u);
    std::set<uint32_t> weights;
    for (int32_t y = 2; y < 45; ++y)
        for (int32_t x = 3; x < 64; ++x) {
            const uint32_t v = grey.GetPixel(x, y);
            weights.insert(v);
            const auto mix = [v](uint32_t a, uint32_t b) { return (a * v + b * (255u - v)) / 255; };
            // Green rises from 0x20 to 0x40 with the weight while blue falls from 0x40 to 0x10, so
            // swapped colours would show. At weight 100 green is (6400 + 4960) / 255 = 44.
            ASSERT_EQ(colour.GetPixel(x, y), 0xff000000u | mix(0xff, 0) << 16 | mix(0x40, 0x20) << 8 | mix(0x10, 0x40))
                << x << ", " << y << ": weight " << v;
        }
    // A flat cloud would pass the mixing check too, so enough distinct weights must have been
    // seen.
    EXPECT_GT(weights.size(), 20u) << "the cloud varies over the area";
}

// A w x h image of 8-bit value 33 with the area drawn in value 250 over 0.
void Draw8(CImageTile8& image, int32_t w, int32_t h, TFilterScope scope, bool sand)
{
    image.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.SetPixel(x, y, 33);
    if (sand)
        RenderSand8(scope, image, 250, 0);
    else
        RenderCloud8(scope, image, 250, 0);
}

TEST(CloudNoise, TheSameSeedAndAreaRepeatAndTheNoiseIsAnchoredAtTheCorner)
{
    for (bool sand : { false, true }) {
        SCOPED_TRACE(sand ? "sand" : "cloud");
        SetCloudSeed(4242);
        CImageTile8 a;
        Draw8(a, 200, 90, Area(3, 2, 150, 80), sand);
        CImageTile8 b;
        Draw8(b, 200, 90, Area(3, 2, 150, 80), sand);
        CImageTile8 moved;
        Draw8(moved, 200, 90, Area(40, 7, 150, 80), sand);
        SetCloudSeed(4243);
        CImageTile8 reseeded;
        Draw8(reseeded, 200, 90, Area(3, 2, 150, 80), sand);
        int differs = 0, reseededDiffers = 0;
        for (int32_t y = 2; y < 82; ++y) {
            for (int32_t x = 3; x < 153; ++x) {
                ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y));
                // Both reads use the same image position, so a pattern tied to image coordinates
                // instead of the area's corner would show no difference where the two areas
                // overlap.
                differs += a.GetPixel(x, y) != moved.GetPixel(x, y);
                reseededDiffers += a.GetPixel(x, y) != reseeded.GetPixel(x, y);
            }
        }
        EXPECT_GT(differs, 1000) << "a moved area is a new pattern at the old place";
        EXPECT_GT(reseededDiffers, 1000);
        // The moved area shows the same pattern from its own corner.
        EXPECT_EQ(moved.GetPixel(40 + 17, 7 + 29), a.GetPixel(3 + 17, 2 + 29));
        EXPECT_EQ(moved.GetPixel(40 + 111, 7 + 60), a.GetPixel(3 + 111, 2 + 60));
        EXPECT_EQ(a.GetPixel(2, 2), 33) << "left of the area";
        EXPECT_EQ(a.GetPixel(3, 82), 33) << "below the area";
        EXPECT_EQ(a.GetPixel(153, 50), 33) << "right of the area";
    }
}

TEST(CloudNoise, CloudSpansTheWholeRangeSmoothlyAndSandIsGrainier)
{
    SetCloudSeed(9);
    CImageTile8 cloud;
    Draw8(cloud, 256, 256, Area(0, 0, 256, 256), false);
    CImageTile8 sand;
    Draw8(sand, 256, 256, Area(0, 0, 256, 256), true);
    int cloudStep = 0, sandStep = 0, low = 255, high = 0;
    for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 1; x < 256; ++x) {
            cloudStep = std::max(cloudStep, std::abs(cloud.GetPixel(x, y) - cloud.GetPixel(x - 1, y)));
            // A signed sum of sand's change minus cloud's, unlike cloudStep, which is the largest
            // single jump. Above 0 means that sand changes more in total, though single pairs may
            // go the other way.
            sandStep += std::abs(sand.GetPixel(x, y) - sand.GetPixel(x - 1, y))
                - std::abs(cloud.GetPixel(x, y) - cloud.GetPixel(x - 1, y));
            low = std::min<int>(low, cloud.GetPixel(x, y));
            high = std::max<int>(high, cloud.GetPixel(x, y));
        }
    }
    EXPECT_LT(cloudStep, 40) << "neighbours differ little";
    EXPECT_GT(sandStep, 0) << "sand changes more from pixel to pixel";
    EXPECT_GT(high - low, 60) << "the octaves reach well beyond 128";
}

TEST(CloudNoise, WithoutAMaskPixelsBecomeOpaqueAndAMaskBlends)
{
    SetCloudSeed(31);
    CImageTile32 plain, masked;
    plain.Resize(300, 140);
    masked.Resize(300, 140);
    for (int32_t y = 0; y < 140; ++y)
        for (int32_t x = 0; x < 300; ++x)
            masked.SetPixel(x, y, 0xff102030u);
    // Colours with alpha 0 and 0x40: the result is opaque all the same.
    TFilterScope scope = Area(10, 5, 260, 120);
    RenderCloud32(scope, plain, 0x00f0e0d0u, 0x40102030u);
    EXPECT_EQ(plain.GetPixel(10, 5) >> 24, 255u);
    EXPECT_EQ(plain.GetPixel(269, 124) >> 24, 255u);
    EXPECT_EQ(plain.GetPixel(9, 5), 0u);
    EXPECT_EQ(plain.GetPixel(270, 124), 0u);

    // The mask, offset by (7, -3): pixel (x, y) reads mask (x + 7, y - 3).
    CImageTile8 mask;
    mask.Resize(300, 140);
    // Rows 40 and 41 of the image get a strip of 60 masked pixels, stored in mask rows 37 and 38.
    for (int32_t x = 100; x < 160; ++x) {
        mask.SetPixel(x + 7, 40 - 3, 255);
        mask.SetPixel(x + 7, 41 - 3, 100);
    }
    scope.mask = &mask;
    scope.maskX = 7;
    scope.maskY = -3;
    RenderCloud32(scope, masked, 0x00f0e0d0u, 0x40102030u);
    int blended = 0;
    for (int32_t x = 100; x < 160; ++x) {
        EXPECT_EQ(masked.GetPixel(x, 40), plain.GetPixel(x, 40)) << "mask 255 writes the colour";
        const uint32_t half = masked.GetPixel(x, 41);
        // Counts pixels that neither kept the old colour nor took the whole new one. Rounding can
        // make a blend coincide with either where the colours are close, so more than 50 of the 60
        // are enough.
        blended += half != 0xff102030u && half != plain.GetPixel(x, 41);
    }
    EXPECT_GT(blended, 50) << "mask 100 mixes";
    EXPECT_EQ(masked.GetPixel(99, 40), 0xff102030u) << "mask 0 keeps";
    EXPECT_EQ(masked.GetPixel(120, 42), 0xff102030u);
    EXPECT_EQ(masked.GetPixel(120, 39), 0xff102030u);
}

TEST(CloudNoise, EightBitsMixTheTwoValuesAndMasksBlendByValue)
{
    SetCloudSeed(77);
    TFilterScope scope = Area(0, 0, 64, 64);
    CImageTile8 plain;
    Draw8(plain, 64, 64, scope, false);
    CImageTile8 mask;
    mask.Resize(64, 64);
    mask.SetPixel(20, 30, 128);
    scope.mask = &mask;
    CImageTile8 masked;
    Draw8(masked, 64, 64, scope, false);
    const int full = plain.GetPixel(20, 30);
    // Mask 128 gives 128 parts to the new value and 127 to the old 33: with full at 200, (25600 +
    // 4191) / 255 = 116.
    EXPECT_EQ(masked.GetPixel(20, 30), (128 * full + 127 * 33) / 255);
    EXPECT_EQ(masked.GetPixel(21, 30), 33);
    // Value A at noise 255 and B at 0: 250 over 0 never passes 250.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_LE(plain.GetPixel(x, y), 250);
}

} // namespace
} // namespace kiln
