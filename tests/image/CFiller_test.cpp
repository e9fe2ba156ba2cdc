/*
 * Checks the colours CFiller produces from its base colour and the gradient and texture layers
 * laid over it. The tests add layers, place them with SetTransform where origin or scale matter,
 * and then read single pixels with GetColor, a preview row with FillRow, or an image filled by
 * FillImage or FillRect. Parameterized tables cover the wrap modes, the radial shapes and the
 * choice of the halved texture. Further tests cover copying, the layer limit, clipping, and
 * extreme numbers.
 */
#include "image/CFiller.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "image/CImage32.h"
#include "image/PixelKernels.h"

namespace kiln {
namespace {

// Pixels hold alpha in the top byte, then red, green and blue.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

// Blue channel: for a black-to-white "forebg" gradient it equals t.
int Blue(uint32_t c)
{
    return static_cast<int>(c & 255);
}

TEST(CFiller, FreshStyleIsOpaqueWhiteEverywhere)
{
    CFiller filler;
    filler.SetTransform(0, 0, 1.0);
    EXPECT_EQ(filler.GetColor(0, 0), kWhite);
    EXPECT_EQ(filler.GetColor(-500, 12345), kWhite);
    CImage32 image(5, 3);
    // Cleared to a colour other than the expected one, so that a pixel the fill misses is noticed.
    image.Fill(0);
    filler.FillImage(image);
    EXPECT_TRUE(image.IsUniformValue(kWhite));
}

// One sample of the ramp: the wrap mode, the pixel and the expected parameter t. Past the end at x
// = 300, mode 0 holds the last value (255), mode 1 starts again (300 - 256 = 44) and mode 2 runs
// backwards (511 - 300 = 211).
struct LinearCase {
    uint8_t wrap;
    int32_t x;
    int t;
};

class LinearRamp : public ::testing::TestWithParam<LinearCase> { };

// Black at 0 to white at 256 along x: 256 steps per unit of the parameter.
TEST_P(LinearRamp, ParameterFollowsWrap)
{
    const LinearCase c = GetParam();
    CFiller filler;
    ASSERT_NE(filler.AddGradient(0, 0, kBlack, 256, 0, kWhite, 0, c.wrap, 0), nullptr);
    // The y of 7 is arbitrary, as a gradient along x must not depend on it.
    EXPECT_EQ(Blue(filler.GetColor(c.x, 7)), c.t) << "wrap " << int(c.wrap) << " x " << c.x;
}

INSTANTIATE_TEST_SUITE_P(Wraps, LinearRamp,
    ::testing::Values(LinearCase { 0, 0, 0 }, LinearCase { 0, 128, 128 }, LinearCase { 0, 255, 255 },
        LinearCase { 0, 400, 255 }, LinearCase { 0, -20, 0 }, LinearCase { 1, 255, 255 }, LinearCase { 1, 256, 0 },
        LinearCase { 1, 300, 44 }, LinearCase { 1, -1, 255 }, LinearCase { 2, 255, 255 }, LinearCase { 2, 256, 255 },
        LinearCase { 2, 300, 211 }, LinearCase { 2, 511, 0 }, LinearCase { 2, 512, 0 }, LinearCase { 2, -10, 10 }));

// Every t of a 256-pixel ramp, for opaque and translucent ends: the colour is
// the BlendOver of the two (fore: of c0 over the base).
TEST(CFiller, GradientColoursAreTheBlendOfTheirEnds)
{
    const uint32_t pairs[][2] = { { 0xFF123456, 0xFFFEDCBA }, { 0xFF00FF00, 0xFF00FF00 }, { 0x80FF0000, 0xFF0000FF },
        { 0xFF102030, 0x00000000 } };
    for (const auto& pair : pairs) {
        for (uint8_t fill = 0; fill < 2; ++fill) {
            CFiller filler;
            filler.baseColor = 0xFF808080;
            filler.AddGradient(0, 0, pair[0], 256, 0, pair[1], 0, 0, fill);
            for (int32_t t = 0; t < 256; ++t) {
                // With fill 0 the end colour goes over the start colour with weight t. With fill 1
                // the end colour is not used: the start colour goes over the base with weight 255
                // - t and fades out along the ramp.
                uint32_t expected = fill ? filler.baseColor : pair[0];
                if (fill)
                    BlendOver(&expected, &pair[0], 255 - t);
                else
                    BlendOver(&expected, &pair[1], t);
                ASSERT_EQ(filler.GetColor(t, 0), expected) << std::hex << pair[0] << " " << pair[1] << " t " << t;
            }
        }
    }
}

TEST(CFiller, VerticalGradientVariesWithYOnly)
{
    CFiller filler;
    filler.AddGradient(5, 0, kBlack, 5, 100, kWhite, 0, 0, 0);
    // The two x values lie on either side of the gradient's own x of 5.
    for (int32_t y : { 0, 25, 50, 99 }) {
        EXPECT_EQ(filler.GetColor(-40, y), filler.GetColor(300, y));
    }
    EXPECT_LT(Blue(filler.GetColor(0, 25)), Blue(filler.GetColor(0, 50)));
}

// One sample at a distance from the centre. Shape 2 is shape 1 inverted: 255 - 63 = 192 at half
// the radius. Wrap modes 1 and 2 follow the plain distance instead of its square: 110 * 255 / 100
// gives 280, which repeats as 280 - 256 = 24 and mirrors as 511 - 280 = 231.
struct RadialCase {
    uint8_t grad;
    uint8_t wrap;
    int32_t distance;
    int t;
};

class Radial : public ::testing::TestWithParam<RadialCase> { };

// Centre (100, 100), rim 100 pixels out.
TEST_P(Radial, ParameterFollowsShapeAndWrap)
{
    const RadialCase c = GetParam();
    CFiller filler;
    filler.AddGradient(100, 100, kBlack, 200, 100, kWhite, c.grad, c.wrap, 0);
    EXPECT_EQ(Blue(filler.GetColor(100 + c.distance, 100)), c.t);
}

// The clamped ramp follows the squared distance: 255 * 50^2 / 100^2 = 63.
INSTANTIATE_TEST_SUITE_P(Shapes, Radial,
    ::testing::Values(RadialCase { 1, 0, 0, 0 }, RadialCase { 1, 0, 50, 63 }, RadialCase { 1, 0, 100, 255 },
        RadialCase { 1, 0, 150, 255 }, RadialCase { 2, 0, 50, 192 }, RadialCase { 1, 1, 50, 127 },
        RadialCase { 1, 1, 110, 24 }, RadialCase { 1, 2, 110, 231 }, RadialCase { 2, 1, 50, 128 }));

TEST(CFiller, ZeroLengthGradientsStillDraw)
{
    CFiller linear;
    linear.AddGradient(10, 0, kBlack, 10, 0, kWhite, 0, 0, 0);
    // A hard edge at the start point.
    EXPECT_EQ(Blue(linear.GetColor(10, 0)), 0);
    EXPECT_EQ(Blue(linear.GetColor(11, 0)), 255);
    // With no radius the two radial cases settle at opposite ends: the repeating one gives the
    // start colour even far away, the clamped one the end colour even at the centre.
    CFiller repeat;
    repeat.AddGradient(10, 10, kBlack, 10, 10, kWhite, 1, 1, 0);
    EXPECT_EQ(Blue(repeat.GetColor(40, 3)), 0);
    CFiller clamp;
    clamp.AddGradient(10, 10, kBlack, 10, 10, kWhite, 1, 0, 0);
    EXPECT_EQ(Blue(clamp.GetColor(10, 10)), 255);
}

TEST(CFiller, ForeLaysStartColourOverTheBase)
{
    CFiller filler;
    filler.AddGradient(0, 0, kRed, 100, 0, kBlack, 0, 0, 1);
    EXPECT_EQ(filler.GetColor(0, 0), kRed);
    // The black end colour never shows; once the red has faded out, the white base is left.
    EXPECT_EQ(filler.GetColor(100, 0), kWhite);
    EXPECT_EQ(filler.GetColor(150, 0), kWhite);
}

TEST(CFiller, PlacementScalesAndMovesGradients)
{
    CFiller filler;
    filler.AddGradient(0, 0, kBlack, 128, 0, kWhite, 0, 0, 0);
    filler.SetTransform(10, 0, 2.0);
    EXPECT_EQ(Blue(filler.GetColor(10, 0)), 0);
    // Scale 2 stretches the ramp from 128 to 256 pixels, so pixel 138 lies 128 pixels past the
    // origin, halfway along.
    EXPECT_EQ(Blue(filler.GetColor(138, 0)), 128);
    // The shift is in unscaled units: -5 * 2 + 10 puts the start of the ramp at pixel 0.
    filler.Translate(-5, 0);
    filler.SetTransform(10, 0, 2.0);
    EXPECT_EQ(Blue(filler.GetColor(0, 0)), 0);
    EXPECT_EQ(Blue(filler.GetColor(128, 0)), 128);
}

TEST(CFiller, HiddenLayersAreSkippedByGetColorButNotByThePreview)
{
    CFiller filler;
    // Both ends are red, so the result does not depend on the position along the gradient.
    filler.AddGradient(0, 0, kRed, 1, 0, kRed, 0, 0, 0)->visible = 0;
    EXPECT_EQ(filler.GetColor(3, 0), kWhite);
    uint32_t row[4] = {};
    EXPECT_TRUE(filler.FillRow(row, 0, 0, 4));
    EXPECT_EQ(row[3], kRed);
    EXPECT_FALSE(filler.FillRow(nullptr, 0, 0, 4));
}

TEST(CFiller, PreviewRowMixesForebgWithoutAlpha)
{
    CFiller filler;
    filler.AddGradient(0, 0, 0x00000000, 256, 0, kWhite, 0, 0, 0);
    uint32_t row[1];
    // FillRow takes y before x, unlike GetColor: this is the pixel at x = 128, y = 0.
    filler.FillRow(row, 0, 128, 1);
    uint32_t expected = 0;
    const uint32_t white = kWhite;
    BlendRgbConst(&expected, &white, 128);
    EXPECT_EQ(row[0], expected);
    // The same pixel through GetColor does take alpha into account, so the preview and the
    // rendered colour are checked against different blends.
    uint32_t rendered = 0;
    BlendOver(&rendered, &white, 128);
    EXPECT_EQ(filler.GetColor(128, 0), rendered);
}

TEST(CFiller, FillRectClipsAndRefusesMisses)
{
    CFiller filler;
    filler.baseColor = kRed;
    CImage32 image(4, 4);
    image.Fill(0);
    EXPECT_FALSE(filler.FillRect(image, 10, 0, 3, 3));
    EXPECT_TRUE(image.IsUniformValue(0));
    // The rectangle spans x from -1 to 1 and y from 2 to 6; clipping to the 4 x 4 image leaves
    // columns 0 and 1 of rows 2 and 3.
    EXPECT_TRUE(filler.FillRect(image, -1, 2, 3, 5));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(image.GetPixel(x, y), (x < 2 && y >= 2) ? kRed : 0u) << x << "," << y;
    }
}

TEST(CFiller, AddGradientRefusesTheThirtyThirdLayer)
{
    CFiller filler;
    for (int i = 0; i < CFiller::kMaxLayers; ++i)
        ASSERT_NE(filler.AddGradient(0, 0, kBlack, 1, 0, kWhite, 0, 0, 0), nullptr);
    // A full list must be reported by a null pointer and must keep its count, so callers have to
    // test the result before using the layer.
    EXPECT_EQ(filler.AddGradient(0, 0, kBlack, 1, 0, kWhite, 0, 0, 0), nullptr);
    EXPECT_EQ(filler.layers.GetCount(), CFiller::kMaxLayers);
}

TEST(CFiller, AssignmentCopiesLayersAndBaseButNotPlacement)
{
    CFiller source;
    source.baseColor = kRed;
    source.AddGradient(1, 2, kBlack, 3, 4, kWhite, 1, 2, 1);
    source.SetTransform(7, 8, 3.0);
    CFiller copy;
    // Two layers are in place beforehand: appending would leave three and overwriting just the
    // first would leave two, so a count of one proves that the old list was replaced.
    copy.AddGradient(0, 0, kBlack, 1, 0, kWhite, 0, 0, 0);
    copy.AddGradient(0, 0, kBlack, 1, 0, kWhite, 0, 0, 0);
    copy = source;
    EXPECT_EQ(copy.baseColor, kRed);
    ASSERT_EQ(copy.layers.GetCount(), 1);
    EXPECT_EQ(copy.layers.GetCurrentIndex(), 0);
    const TFillerGradient& g = copy.layers.Get(0)->gradient;
    EXPECT_EQ(g.x0, 1);
    EXPECT_EQ(g.y1, 4);
    EXPECT_EQ(g.grad, 1);
    EXPECT_EQ(g.wrap, 2);
    EXPECT_EQ(g.fill, 1);
    EXPECT_EQ(copy.originX, 0);
    EXPECT_EQ(copy.scale, 1.0);
}

TEST(CFiller, SelfAssignmentKeepsTheLayers)
{
    CFiller filler;
    filler.AddGradient(0, 0, kBlack, 1, 0, kWhite, 0, 0, 0);
    CFiller& same = filler;
    // An assignment that empties the target before reading the source would lose the layer here.
    filler = same;
    EXPECT_EQ(filler.layers.GetCount(), 1);
}

// A 4 x 4 tile of distinct opaque texels.
void MakeTile(CImage32& tile)
{
    tile.Resize(4, 4);
    for (int32_t y = 0; y < 4; ++y) {
        // The factor gives each colour byte its own multiple of the texel index. The largest, 15 *
        // 3 = 45, fits in a byte, so no carry mixes the channels.
        for (int32_t x = 0; x < 4; ++x)
            tile.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y * 4 + x) * 0x010203u);
    }
}

// A style with one texture layer, copied in so its halved copies are built.
void AddTexture(CFiller& filler, const CImage32& tile)
{
    CFillerInfo layer;
    layer.type = CFillerInfo::kTypeTexture;
    layer.texture.opacity = 255;
    layer.texture.image = tile;
    filler.layers.AddNew(nullptr)->CopyFrom(layer);
}

// A placement scale with the expected halving level, 16.16 fixed-point step and filter flag. The
// level leaves a remaining scale between 0.5 and 1 for reduced textures: 0.1 takes level 3 (1/8),
// leaving 0.8 and a step of 65536 / 0.8 = 81920. The filter is on when that remainder is below 1,
// and off at 0.5, which level 1 matches exactly.
struct LevelCase {
    double scale;
    int32_t level;
    int32_t step;
    uint8_t bilinear;
};

class TextureLevel : public ::testing::TestWithParam<LevelCase> { };

TEST_P(TextureLevel, ChosenFromTheScale)
{
    const LevelCase c = GetParam();
    CImage32 tile(64, 64);
    tile.Fill(kRed);
    CFiller filler;
    AddTexture(filler, tile);
    filler.SetTransform(0, 0, c.scale);
    const CFillerTextureInfo& t = filler.layers.Get(0)->texture;
    // Compares pointers, because the layer must draw from the level held in its own chain.
    EXPECT_EQ(t.levelImage, t.levels.GetLevel(c.level));
    EXPECT_EQ(t.levelWidth, 64 >> c.level);
    EXPECT_EQ(t.stepX, c.step);
    EXPECT_EQ(t.stepY, c.step);
    EXPECT_EQ(t.bilinear, c.bilinear);
}

INSTANTIATE_TEST_SUITE_P(Scales, TextureLevel,
    ::testing::Values(LevelCase { 0.3, 1, static_cast<int32_t>(65536 / 0.6), 1 }, LevelCase { 0.5, 1, 65536, 0 },
        LevelCase { 2.0, 0, 32768, 0 }, LevelCase { 1.0, 0, 65536, 0 }, LevelCase { 0.75, 0, 87381, 1 },
        LevelCase { 0.1, 3, static_cast<int32_t>(65536 / (0.1 / 0.125)), 1 }));

TEST(CFiller, TextureRepeatsOnEverySideOfTheOrigin)
{
    CImage32 tile;
    MakeTile(tile);
    CFiller filler;
    AddTexture(filler, tile);
    filler.SetTransform(10, 20, 1.0);
    for (int32_t dy = -9; dy <= 9; ++dy) {
        for (int32_t dx = -9; dx <= 9; ++dx) {
            // The remainder in C++ keeps the sign of the dividend, so 4 is added and the remainder
            // taken again: -9 gives -1, then 3.
            const uint32_t expected = tile.GetPixel(((dx % 4) + 4) % 4, ((dy % 4) + 4) % 4);
            ASSERT_EQ(filler.GetColor(10 + dx, 20 + dy), expected) << dx << "," << dy;
        }
    }
}

TEST(CFiller, CopiedTextureBuildsItsHalvedCopies)
{
    CImage32 tile(4, 4);
    tile.Fill(kRed);
    CFiller filler;
    AddTexture(filler, tile);
    const CImage32* level1 = filler.layers.Get(0)->texture.levels.GetLevel(1);
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(level1->width, 2);
    EXPECT_TRUE(level1->IsUniformValue(kRed));
    // Scale 0.5 selects level 1, so this colour is read from the halved copy and not from the tile
    // itself.
    filler.SetTransform(0, 0, 0.5);
    EXPECT_EQ(filler.GetColor(-3, 5), kRed);
}

TEST(CFiller, TextureWithoutPixelsDrawsNothing)
{
    CFiller filler;
    CFillerInfo* layer = filler.layers.AddNew(nullptr);
    layer->type = CFillerInfo::kTypeTexture;
    layer->texture.image.Free();
    filler.SetTransform(0, 0, 1.0);
    // The layer must be passed over, leaving the white base, with no read from the missing pixels.
    EXPECT_EQ(filler.GetColor(3, 3), kWhite);
}

// Far, infinite and NaN values must neither overflow nor convert out of
// range (the sanitizer build checks), and give some colour.
TEST(CFiller, FarAndNonsenseValuesStayDefined)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = { 1e12, -1e300, inf, nan };
    for (double v : values) {
        for (uint8_t grad = 0; grad < 3; ++grad) {
            for (uint8_t wrap = 0; wrap < 3; ++wrap) {
                CFiller filler;
                // The first gradient has the extreme value in its own points, the second has
                // ordinary points and so tests the extreme placement and pixel positions by
                // themselves.
                filler.AddGradient(v, 0, kBlack, 3, v, kWhite, grad, wrap, 0);
                filler.AddGradient(0, 0, kBlack, 3, 1, kWhite, grad, wrap, 0);
                filler.SetTransform(INT32_MAX, INT32_MIN, 1e6);
                filler.GetColor(INT32_MAX, INT32_MIN);
                filler.GetColor(INT32_MIN, INT32_MAX);
                uint32_t row[8];
                // Starts 3 pixels before INT32_MAX, so the last four of the eight positions do not
                // fit in 32 bits. The colours are not compared; the calls just have to finish
                // without undefined behaviour.
                filler.FillRow(row, INT32_MAX, INT32_MAX - 3, 8);
            }
        }
    }
    CImage32 tile;
    MakeTile(tile);
    // Zero, negative and NaN scales give no usable step, and 65536 / 1e-300 is far too large for a
    // 32-bit one.
    for (double s : { 0.0, -1.0, 1e-300, nan, inf, 1e300 }) {
        CFiller filler;
        AddTexture(filler, tile);
        filler.SetTransform(INT32_MIN, INT32_MAX, s);
        filler.GetColor(INT32_MAX, INT32_MIN);
    }
}

} // namespace
} // namespace kiln
