/*
 * Checks the shared 512 x 512 noise field and the grey-to-dot conversion of CDither against fixed
 * results. The noise field and the random sequence behind it outlive a single test, so the noise
 * tests first bring the field into the state they need. The converter tests each build their own
 * CDither, change its style, screen or matrix, and read the outcome back through TestPixel, often
 * as a 4 x 4 text block from Block.
 */
#include "image/CDither.h"

#include <gtest/gtest.h>

#include <string>

#include "image/CImage8.h"
#include "image/NoiseImage.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace kiln {
namespace {

// The 4 x 4 block of results at grey value v, rows separated by '/'.
std::string Block(const CDither& dither, int32_t v, int32_t ox = 0, int32_t oy = 0)
{
    std::string out;
    for (int32_t y = 0; y < 4; ++y) {
        if (y)
            out += '/';
        for (int32_t x = 0; x < 4; ++x)
            out += dither.TestPixel(ox + x, oy + y, v) ? '1' : '0';
    }
    return out;
}

// An unfilled field, even after an earlier refill.
TEST(NoiseImageTest, SamplingBeforeTheFirstRefillReadsNothing)
{
    // Filling first and resetting afterwards shows that the reset really drops an existing field;
    // the width check stops the test if it is still there.
    InitNoiseImage();
    ResetNoiseImage();
    ASSERT_NE(NoiseImage().width, 512);
    EXPECT_EQ(SampleNoise512(0, 0), 0);
    EXPECT_EQ(SampleNoise512(511, 511), 0);
    EXPECT_EQ(SampleNoise512(-1, 100000), 0);
}

TEST(NoiseImageTest, RefillMakesAWrappingField)
{
    InitNoiseImage();
    const CImage8& noise = NoiseImage();
    ASSERT_EQ(noise.width, 512);
    ASSERT_EQ(noise.height, 512);
    // Coordinates wrap modulo 512 in both directions: 1023 and -1 both land on 511, 512 and -512
    // on 0.
    EXPECT_EQ(SampleNoise512(512, 1023), noise.GetPixel(0, 511));
    EXPECT_EQ(SampleNoise512(-1, -512), noise.GetPixel(511, 0));
    EXPECT_EQ(SampleNoise512(37, 5), noise.GetPixel(37, 5));
    EXPECT_FALSE(noise.IsUniform()) << "random bytes, not a flat field";
}

TEST(NoiseImageTest, SameClockGivesSameField)
{
    SetTickSource([]() -> uint32_t { return 4242; });
    InitNoiseImage();
    const CImage8 first = NoiseImage();
    // Low bytes of the shared sequence seeded with the clock, row by row
    // (draws 3019, 27504, 25957, 27380, ... and 8220 opening row 1), and the
    // shared sequence goes on after the last of them.
    EXPECT_EQ(first.GetPixel(0, 0), 203);
    EXPECT_EQ(first.GetPixel(1, 0), 112);
    EXPECT_EQ(first.GetPixel(2, 0), 101);
    EXPECT_EQ(first.GetPixel(3, 0), 244);
    EXPECT_EQ(first.GetPixel(0, 1), 28);
    // Has to be drawn before the next refill, which seeds the shared sequence again.
    EXPECT_EQ(Random(), 23911);
    InitNoiseImage();
    // The fixed clock must last until the second refill is done. It is cleared before the loop
    // because a failing ASSERT leaves the test at once.
    SetTickSource(nullptr);
    for (int32_t y = 0; y < 512; y += 7)
        for (int32_t x = 0; x < 512; x += 5)
            ASSERT_EQ(NoiseImage().GetPixel(x, y), first.GetPixel(x, y));
}

TEST(CDitherTest, NewConverterHoldsTheSixtyLineScreen)
{
    CDither dither;
    EXPECT_EQ(dither.GetStyle(), 0);
    EXPECT_EQ(dither.GetLines(), 60);
    EXPECT_EQ(dither.GetDpi(), 600);
    EXPECT_EQ(dither.GetHalftone().GetCellWidth(), 7);
    for (int32_t y = 0; y < 21; ++y)
        for (int32_t x = 0; x < 21; ++x)
            for (int32_t v : { 1, 60, 127, 128, 200, 254 })
                ASSERT_EQ(dither.TestPixel(x, y, v), dither.GetHalftone().TestPixel(x, y, v));
}

TEST(CDitherTest, MatrixStyles)
{
    CDither dither;
    struct Case {
        int32_t style, v;
        const char* block;
    };
    // Greys 17 and 65 lie just past a multiple of 16, one entry's share in a 4 x 4 matrix: 17 sets
    // two pixels, 65 sets five.
    const Case cases[] = {
        { 1, 127, "0000/0000/0000/0000" },
        { 1, 128, "1111/1111/1111/1111" },
        { 2, 17, "1000/0000/0010/0000" },
        { 2, 0, "0000/0000/0000/0000" },
        { 2, 255, "1111/1111/1111/1111" },
        { 3, 65, "1111/1000/0000/0000" },
        { 4, 65, "1100/1000/1000/1000" },
    };
    for (const Case& c : cases) {
        dither.SetStyle(c.style);
        EXPECT_EQ(dither.GetStyle(), c.style);
        EXPECT_EQ(Block(dither, c.v), c.block) << "style " << c.style << " at " << c.v;
        EXPECT_EQ(Block(dither, c.v, 8, 12), c.block) << "the pattern repeats every 4 pixels";
    }
}

TEST(CDitherTest, ScreenWaitsForStyleZero)
{
    CDither dither;
    EXPECT_TRUE(dither.SetScreen(85, 1200));
    EXPECT_EQ(dither.GetHalftone().GetCellWidth(), 7);
    dither.SetStyle(0);
    EXPECT_EQ(dither.GetHalftone().GetCellWidth(), 10);
}

TEST(CDitherTest, UnusableSettingsAreRefused)
{
    CDither dither;
    for (int32_t lines : { 0, -60, 1 }) {
        EXPECT_FALSE(dither.SetScreen(lines, 600)) << lines;
        EXPECT_EQ(dither.GetLines(), 60);
    }
    // Style 0 rebuilds the screen from the stored settings, so a refused value that had been kept
    // would change the cell width here.
    dither.SetStyle(0);
    EXPECT_EQ(dither.GetHalftone().GetCellWidth(), 7);

    // A style from a settings file that this program never wrote.
    for (int32_t style : { 5, 255, -1 }) {
        // Starting from style 2 makes the fall back to 0 visible, as an ignored call would leave 2
        // in place.
        dither.SetStyle(2);
        dither.SetStyle(style);
        EXPECT_EQ(dither.GetStyle(), 0) << style;
        EXPECT_EQ(dither.TestPixel(0, 0, 128), 1);
    }

    dither.SetStyle(2);
    EXPECT_FALSE(dither.ResizeMatrix(0));
    EXPECT_FALSE(dither.ResizeMatrix(-4));
    EXPECT_FALSE(dither.ResizeMatrix(CDither::kMaxMatrixSide + 1));
    EXPECT_EQ(dither.GetSize(), 4);
    EXPECT_EQ(Block(dither, 17), "1000/0000/0010/0000");
}

TEST(CDitherTest, OwnMatrix)
{
    CDither dither;
    dither.SetStyle(2);
    // The blocks fit a pixel being set when v exceeds its entry times the 4 cells: at 9, entry 2
    // sets (9 > 8) and entry 8 does not (9 < 32).
    ASSERT_TRUE(dither.ResizeMatrix(2));
    // The first four entries are kept by index: 0 8 / 2 10.
    EXPECT_EQ(Block(dither, 9), "1010/1010/1010/1010");
    dither.SetThreshold(1, 1, 1);
    // Both positions lie outside the 2 x 2 matrix and must change nothing. By plain index, (2, 0)
    // would overwrite the entry at (0, 1) and light that pixel at grey 5.
    dither.SetThreshold(2, 0, 0);
    dither.SetThreshold(-1, 0, 0);
    EXPECT_EQ(Block(dither, 5), "1010/0101/1010/0101");
    dither.SetThreshold(0, 0, 1 << 30);
    EXPECT_EQ(dither.TestPixel(0, 0, 255), 0) << "thresholds are limited to 255";
    EXPECT_EQ(dither.TestPixel(-1, -1, 5), 1) << "negative positions wrap";
}

} // namespace
} // namespace kiln
