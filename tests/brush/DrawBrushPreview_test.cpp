/*
 * Checks the picture of a brush that DrawBrushPreview paints, along with the scale and sample
 * points of its stroke. Most tests draw through Preview into a fresh image, then look at single
 * pixels or compare whole images. The golden test runs once for each entry of kTypes and either
 * compares the pixels with a stored file or, when an environment variable is set, rewrites that
 * file. BrushOfType supplies its brushes, so changing their settings there can make the stored
 * files out of date.
 */
#include "brush/DrawBrushPreview.h"

#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "image/CImage32.h"
#include "support/ImageCompare.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kiln {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kLight = 0xFFE8E8E8u;

// The background behind every preview: 4-pixel squares, white first.
uint32_t Background(int32_t x, int32_t y)
{
    // Integer division gives the square's column and row, and an even sum is white: (3, 0) gives
    // 0, white; (4, 0) gives 1, light; (4, 4) gives 2, white.
    return ((x / 4) + (y / 4)) % 2 == 0 ? kWhite : kLight;
}

CImage32 Preview(const CBrushInfo* brush, int32_t w, int32_t h, int32_t seed = 7, bool cap = true)
{
    CImage32 image(w, h);
    // This fill is neither background colour, so a pixel that the preview leaves unpainted fails
    // the null brush test.
    image.Fill(0xFF123456u);
    DrawBrushPreview(brush, image, seed, cap, NoBrushScripts());
    return image;
}

// The brushes of the golden previews: each type with settings that reach
// its own drawing.
CBrushInfo BrushOfType(uint8_t type)
{
    CBrushInfo b;
    switch (type) {
    case kBrushErase:
        b.SetErase();
        break;
    case kBrushEdge:
        b.SetEdge();
        break;
    case kBrushBlur:
        b.SetBlur();
        break;
    case kBrushWatercolour:
        b.SetWatercolour();
        b.softEdge = true;
        break;
    case kBrushAir:
        b.SetAir();
        break;
    case kBrushRound:
        b.SetRound();
        break;
    case kBrushProgram:
        b.SetProgramType(); // no script host: red crosses
        break;
    default:
        break;
    }
    b.SetSizeAndPressure(type == kBrushRound ? 24.0 : 12.0, true, false, 0.3);
    return b;
}

// A type added here also needs a stored image, because the golden suite runs over the same list.
const uint8_t kTypes[]
    = { kBrushPen, kBrushErase, kBrushEdge, kBrushBlur, kBrushWatercolour, kBrushAir, kBrushRound, kBrushProgram };

TEST(DrawBrushPreview, NullBrushShowsTheBackgroundAlone)
{
    const CImage32 image = Preview(nullptr, 37, 21);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            ASSERT_EQ(image.GetPixel(x, y), Background(x, y)) << x << ", " << y;
}

TEST(DrawBrushPreview, EraserCutsItsStrokeOutOfGrey)
{
    CBrushInfo b;
    b.SetErase();
    b.SetSizeAndPressure(10.0, false, false, 0.0);
    const CImage32 image = Preview(&b, 80, 30);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFB0B0B0u);
    EXPECT_EQ(image.GetPixel(79, 29), 0xFFB0B0B0u);
    // The third sample (60, 18) lies on the stroke.
    EXPECT_EQ(image.GetPixel(60, 18), Background(60, 18));
    // Both pixels lie in light squares: 60 / 4 and 62 / 4 are 15, 18 / 4 is 4, and the sum 19 is
    // odd.
    EXPECT_EQ(image.GetPixel(62, 18), Background(62, 18));
}

TEST(DrawBrushPreview, BlurSmearsAFineCheckerboard)
{
    const CBrushInfo b = BrushOfType(kBrushBlur);
    const CImage32 image = Preview(&b, 80, 30);
    // Far from the stroke the 2-pixel checkerboard shows as it was.
    EXPECT_EQ(image.GetPixel(0, 0), kWhite);
    EXPECT_EQ(image.GetPixel(2, 0), 0xFF404040u);
    EXPECT_EQ(image.GetPixel(2, 2), kWhite);
    EXPECT_EQ(image.GetPixel(79, 29), 0xFF404040u);
}

TEST(DrawBrushPreview, ScaleIsTheFullDiameterCappedInTheList)
{
    CBrushInfo b;
    b.SetSizeAndPressure(100.0, true, false, 0.5);
    // The cap counts only where it is below the diameter: with 40 it cuts 100 to 52, with 100 it
    // leaves 100 alone.
    EXPECT_EQ(BrushPreviewScale(b, 40, true), 52.0);
    EXPECT_EQ(BrushPreviewScale(b, 40, false), 100.0);
    EXPECT_EQ(BrushPreviewScale(b, 100, true), 100.0);
}

TEST(DrawBrushPreview, SamplesCrossTheImage)
{
    // Half of 41 is 20.5, yet the ends must lie at exactly 20, so a change of rounding shows here.
    // The last x, 200, is one past the last column.
    const auto s = BrushPreviewSamples(200, 41);
    const double xs[] = { 10, 80, 150, 200 };
    const double ys[] = { 20, 10, 25, 20 };
    const double ps[] = { 0, 0.6, 1.0, 0 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(s[i].x, xs[i]) << i;
        EXPECT_EQ(s[i].y, ys[i]) << i;
        EXPECT_EQ(s[i].pressure, ps[i]) << i;
        EXPECT_EQ(s[i].time, 0u);
        EXPECT_EQ(s[i].altitude, 0.0);
    }
}

TEST(DrawBrushPreview, SameBrushAndSeedGiveTheSamePixels)
{
    for (uint8_t type : kTypes) {
        const CBrushInfo b = BrushOfType(type);
        const CImage32 first = Preview(&b, 64, 24, 5);
        EXPECT_TRUE(test::SamePixels(Preview(&b, 64, 24, 5), first)) << int(type);
    }
    // The round pen's particles follow the seed, not the clock.
    const CBrushInfo round = BrushOfType(kBrushRound);
    EXPECT_FALSE(test::SamePixels(Preview(&round, 64, 24, 5), Preview(&round, 64, 24, 6)));
}

TEST(DrawBrushPreview, LeavesTheBrushAsItWas)
{
    // The watercolour's stroke starts its paint load from the colour under
    // it; the panel's brush must not carry a preview's load.
    CBrushInfo b = BrushOfType(kBrushWatercolour);
    b.pickup.brushColor = 0x12345678u;
    // The image is dropped, since only the effect on b matters here.
    Preview(&b, 64, 24);
    EXPECT_EQ(b.pickup.brushColor, 0x12345678u);
    EXPECT_EQ(b.pickup.red, 0.0);
}

// No pixels are compared: the test passes when the calls return. The out-of-range settings stay in
// b for the second call, so the zero size is drawn with them too.
TEST(DrawBrushPreview, HostileBrushesDrawWithoutHarm)
{
    for (uint8_t type : kTypes) {
        CBrushInfo b = BrushOfType(type);
        b.size = 1e300;
        b.control = -50;
        b.minR = 7;
        b.alpha = -3;
        Preview(&b, 40, 16);
        b.size = 0.0;
        Preview(&b, 1, 1);
    }
}

class PreviewGolden : public ::testing::TestWithParam<uint8_t> { };

TEST_P(PreviewGolden, MatchesTheGoldenImage)
{
    const CBrushInfo b = BrushOfType(GetParam());
    const CImage32 image = Preview(&b, 48, 20, 3);
    // Each pixel goes out lowest byte first whatever the machine's byte order, so 0xFF123456
    // becomes 56 34 12 FF. The whole image takes 48 * 20 * 4 = 3840 bytes.
    std::string bytes;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            for (int k = 0; k < 4; ++k)
                bytes.push_back(static_cast<char>(image.GetPixel(x, y) >> (8 * k)));
    const std::string path = std::string(PW_TEST_DATA) + "/brush/preview/type" + std::to_string(GetParam()) + ".raw";
    if (std::getenv("PW_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << bytes;
        // The skip leaves the test at once, so a run that writes the files compares nothing.
        GTEST_SKIP() << "wrote " << path;
    }
    const std::string golden = test::ScratchFolder::Slurp(path);
    // Equal sizes must be certain before the loop below, which indexes golden up to the length of
    // bytes.
    ASSERT_EQ(golden.size(), bytes.size()) << path;
    size_t diff = 0;
    while (diff < bytes.size() && bytes[diff] == golden[diff])
        ++diff;
    // Pixels count row by row, so a first difference at byte 200 is pixel 50, which is x 2, y 1.
    EXPECT_EQ(diff, bytes.size()) << path << ": first difference at pixel " << diff / 4;
    // A golden image of the background alone would prove nothing.
    EXPECT_FALSE(test::SamePixels(image, Preview(nullptr, 48, 20))) << "the stroke left no mark";
}

INSTANTIATE_TEST_SUITE_P(EveryType, PreviewGolden, ::testing::ValuesIn(kTypes),
    [](const ::testing::TestParamInfo<uint8_t>& info) { return "type" + std::to_string(info.param); });

} // namespace
} // namespace kiln
