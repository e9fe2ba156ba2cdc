/*
 * Checks the calls that rewrite the active layer's pixels in place: changes between 1, 8 and 32
 * bits, fixing a halftone, filling with white and extracting line art. A test makes a fresh page,
 * plants a few pixels, runs one call and reads the result back through the layer. Conversions are
 * also held to releasing the tiles of the old depth, so that a layer has pixels in the image of
 * its kind alone. Snapshots are settled before they are read, and a call that does not fit the
 * layer must change nothing.
 */
#include "engine/CMangaEngine.h"

#include <vector>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Colours are 0xAARRGGBB, with alpha in the top byte and not premultiplied.
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;

// A 300 x 200 page whose single layer, of the kind, is active.
class DepthTest : public ::testing::Test {
protected:
    // Declared before the document, which takes its address: members are destroyed in reverse
    // order, so the settings outlive it.
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };

    // Replaces the whole page, so take the reference again after each call, as the looping tests
    // do.
    CMangaLayer& Page(TLayerKind kind)
    {
        doc.NewCanvas(300, 200, kind);
        return *doc.GetActiveLayer();
    }
};

// The cut lies between 127 and 128. Pixel (299, 199) is the last one of the page, in a tile that
// the page only partly covers.
TEST_F(DepthTest, EightBitTo1BitThresholdsAtHalf)
{
    CMangaLayer& layer = Page(TLayerKind::Bits8);
    layer.pixels8.SetPixel(10, 10, 127);
    layer.pixels8.SetPixel(11, 10, 128);
    layer.pixels8.SetPixel(299, 199, 255);
    // The snapshot of the 8-bit pixels taken, as by an edit before.
    doc.SettleSnapshot();
    // Proves that the snapshot held the 8-bit pixels first. Without this, the check of the 1-bit
    // snapshot at the end would not show that the conversion renewed it.
    ASSERT_EQ(doc.snapshot8.GetPixel(11, 10), 128);
    doc.ConvertTo1bpp(nullptr);
    EXPECT_EQ(layer.kind, TLayerKind::Bits1);
    EXPECT_EQ(layer.pixels1.GetPixel(10, 10), 0);
    EXPECT_EQ(layer.pixels1.GetPixel(11, 10), 1);
    EXPECT_EQ(layer.pixels1.GetPixel(299, 199), 1);
    EXPECT_EQ(layer.pixels1.Width(), 300);
    EXPECT_FALSE(layer.pixels8.HasAnyTile());
    EXPECT_FALSE(doc.busy);
    // The pre-edit snapshot follows the new pixels.
    doc.SettleSnapshot();
    EXPECT_EQ(doc.snapshot1.GetPixel(11, 10), 1);
}

TEST_F(DepthTest, ThirtyTwoBitTo1BitTakesDarknessOverWhite)
{
    CMangaLayer& layer = Page(TLayerKind::Bits32);
    // The pixel is laid over white and its grey compared with 128. Black at alpha 128 leaves 255 -
    // 128 = 127, which is ink; at alpha 127 it leaves 128, which is not.
    layer.pixels32.SetPixel(0, 0, 0x80000000u); // grey 127 over white: ink
    layer.pixels32.SetPixel(1, 0, 0x7f000000u); // grey 128: no ink
    // Black by its colour bits but fully transparent, so it counts as white paper.
    layer.pixels32.SetPixel(2, 0, 0x00000000u);
    // Red weighs about 0.299 x 255 = 76, dark enough for ink, while yellow adds the green share
    // and comes to 226.
    layer.pixels32.SetPixel(3, 0, kRed); // luminance 76
    layer.pixels32.SetPixel(4, 0, 0xffffff00u); // yellow, luminance 226
    doc.ConvertTo1bpp(nullptr);
    const int want[] = { 1, 0, 0, 1, 0 };
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(layer.pixels1.GetPixel(x, 0), want[x]) << x;
    EXPECT_FALSE(layer.pixels32.HasAnyTile());
}

TEST_F(DepthTest, ScreenedEightBitTo1BitKeepsTheDotPattern)
{
    CMangaLayer& layer = Page(TLayerKind::Bits8);
    layer.SetHalftone(1, 60, true);
    std::vector<int> want;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            // Runs from 0 to 234 across the 40 columns, so it fits a byte and gives the screen a
            // ramp of greys.
            const auto v = static_cast<uint8_t>(x * 6);
            layer.pixels8.SetPixel(x, y, v);
            // A value of 0 is no ink whatever the screen says. The expected bits are stored row by
            // row and must be taken before the conversion, which empties the 8-bit image.
            want.push_back(v ? layer.halftone.TestPixel(x, y, v) : 0);
        }
    }
    // Grey 100 would be a clear bit by threshold: the screen decides here.
    int set = 0;
    for (int b : want)
        set += b;
    // A pattern without a single dot would match an empty result and prove nothing.
    ASSERT_GT(set, 0);
    doc.ConvertTo1bpp(nullptr);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(layer.pixels1.GetPixel(x, y), want[y * 40 + x]) << x << "," << y;
    // The screen setting survives this conversion, whereas ApplyHalftone resets it to 0.
    EXPECT_EQ(layer.prop.halftoneType, 1);
}

TEST_F(DepthTest, OneBitTo8BitWithAndWithoutColourToGrey)
{
    struct Case {
        bool toGrey;
        uint8_t value;
        uint32_t colour;
    };
    // With grey wanted, the layer colour turns into ink strength: red has luminance 76, so set
    // bits become 255 - 76 = 179 and the colour becomes black. Otherwise set bits become 255 and
    // the red stays.
    for (const Case& c : { Case { true, 179, kBlack }, Case { false, 255, kRed } }) {
        CMangaLayer& layer = Page(TLayerKind::Bits1);
        layer.prop.color = kRed;
        // Row 150 lies in the second row of 128-pixel tiles, so the conversion has to get past the
        // first.
        layer.pixels1.SetPixel(5, 150, 1);
        doc.ConvertTo8bpp(c.toGrey, nullptr);
        EXPECT_EQ(layer.kind, TLayerKind::Bits8);
        EXPECT_EQ(layer.pixels8.GetPixel(5, 150), c.value) << c.toGrey;
        EXPECT_EQ(layer.pixels8.GetPixel(6, 150), 0);
        EXPECT_EQ(layer.prop.color, c.colour);
        EXPECT_FALSE(layer.pixels1.HasAnyTile());
    }
}

TEST_F(DepthTest, ThirtyTwoBitTo8BitMixesInkByAlpha)
{
    CMangaLayer& layer = Page(TLayerKind::Bits32);
    layer.prop.color = kBlue;
    layer.pixels32.SetPixel(0, 0, kBlack);
    // Ink is the darkness, 255 minus luminance, scaled by alpha: half-transparent black gives 128,
    // white 0 and opaque red 179.
    layer.pixels32.SetPixel(1, 0, 0x80000000u);
    layer.pixels32.SetPixel(2, 0, kWhite);
    layer.pixels32.SetPixel(3, 0, kRed);
    doc.ConvertTo8bpp(true, nullptr);
    EXPECT_EQ(layer.pixels8.GetPixel(0, 0), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(1, 0), 128);
    EXPECT_EQ(layer.pixels8.GetPixel(2, 0), 0);
    EXPECT_EQ(layer.pixels8.GetPixel(3, 0), 179);
    // Only a conversion from 1 bit takes the colour away.
    EXPECT_EQ(layer.prop.color, kBlue);
}

TEST_F(DepthTest, TransparentThirtyTwoBitTo8BitLeavesNoTiles)
{
    CMangaLayer& layer = Page(TLayerKind::Bits32);
    // Has colour but alpha 0. The source tile exists, yet its ink is 0 throughout, so no 8-bit
    // tile may be made for it.
    layer.pixels32.SetPixel(20, 20, 0x00123456u);
    ASSERT_TRUE(layer.pixels32.HasAnyTile());
    doc.ConvertTo8bpp(false, nullptr);
    EXPECT_EQ(layer.kind, TLayerKind::Bits8);
    EXPECT_FALSE(layer.pixels8.HasAnyTile());
}

TEST_F(DepthTest, ToThirtyTwoBitPaintsTheLayerColour)
{
    {
        CMangaLayer& layer = Page(TLayerKind::Bits1);
        layer.prop.color = kRed;
        layer.pixels1.SetPixel(7, 7, 1);
        doc.ConvertTo32bpp(nullptr);
        EXPECT_EQ(layer.kind, TLayerKind::Bits32);
        EXPECT_EQ(layer.pixels32.GetPixel(7, 7), kRed);
        EXPECT_EQ(layer.pixels32.GetPixel(8, 7), 0u);
    }
    {
        CMangaLayer& layer = Page(TLayerKind::Bits8);
        // The layer colour's own alpha scales the pixel: 255 gives 0x80, and 102 gives 102 x 128 /
        // 255 = 51, which is 0x33. The red, green and blue are copied unchanged.
        layer.prop.color = 0x80ff0000u;
        layer.pixels8.SetPixel(7, 7, 255);
        layer.pixels8.SetPixel(8, 7, 102);
        doc.ConvertTo32bpp(nullptr);
        EXPECT_EQ(layer.pixels32.GetPixel(7, 7), 0x80ff0000u);
        EXPECT_EQ(layer.pixels32.GetPixel(8, 7), 0x33ff0000u);
        EXPECT_FALSE(layer.pixels8.HasAnyTile());
    }
}

TEST_F(DepthTest, ApplyHalftoneFixesTheDotsAndDropsTheScreen)
{
    CMangaLayer& layer = Page(TLayerKind::Bits8);
    layer.SetHalftone(1, 60, true);
    // The left end of a row and its right end, past the page's height.
    std::vector<int32_t> columns;
    // Gives columns 0 to 31 and 268 to 299. The second run exceeds the height of 200, so a loop
    // bounded by the wrong dimension would miss it.
    for (int32_t x = 0; x < 64; ++x)
        columns.push_back(x < 32 ? x : doc.width - 64 + x);
    std::vector<uint8_t> want;
    for (const int32_t x : columns) {
        // Always odd, hence never 0, even after the cut to a byte: column 268 gives 1073, which
        // becomes 49.
        const auto v = static_cast<uint8_t>((x * 4 + 1) & 0xff);
        layer.pixels8.SetPixel(x, 3, v);
        want.push_back(v && layer.halftone.TestPixel(x, 3, v) ? 255 : 0);
    }
    doc.ApplyHalftone(nullptr);
    EXPECT_EQ(layer.kind, TLayerKind::Bits8);
    for (size_t i = 0; i < columns.size(); ++i)
        ASSERT_EQ(layer.pixels8.GetPixel(columns[i], 3), want[i]) << columns[i];
    // Only the type is cleared, or the dots would be screened a second time; the line count stays.
    EXPECT_EQ(layer.prop.halftoneType, 0);
    EXPECT_EQ(layer.prop.halftoneLine, 60);
}

TEST_F(DepthTest, FillTransparentWhiteAllocatesEveryTile)
{
    CMangaLayer& layer = Page(TLayerKind::Bits32);
    // Touches one tile of the 3 x 2 that 300 x 200 pixels need. The absent ones must be created,
    // since a missing tile reads as transparent.
    layer.pixels32.SetPixel(130, 5, 0x80000000u);
    doc.FillTransparentWhite(nullptr);
    EXPECT_EQ(layer.pixels32.CountTiles(), layer.pixels32.GridSize());
    EXPECT_EQ(layer.pixels32.GetPixel(0, 0), kWhite);
    EXPECT_EQ(layer.pixels32.GetPixel(299, 199), kWhite);
    // Black at alpha 128 over white gives 127, now opaque.
    EXPECT_EQ(layer.pixels32.GetPixel(130, 5), 0xff7f7f7fu);
}

TEST_F(DepthTest, ExtractLineArtTakesAlphaFromDarkness)
{
    CMangaLayer& layer = Page(TLayerKind::Bits32);
    layer.pixels32.SetPixel(0, 0, kWhite);
    layer.pixels32.SetPixel(1, 0, kBlack);
    // Alpha becomes 255 minus luminance, so grey 128 gives 127, or 0x7f, and the given colour
    // replaces the pixel's own. White keeps that colour too, at alpha 0.
    layer.pixels32.SetPixel(2, 0, 0xff808080u);
    doc.ExtractLineArt(kBlue, nullptr);
    EXPECT_EQ(layer.pixels32.GetPixel(0, 0), 0x000000ffu);
    EXPECT_EQ(layer.pixels32.GetPixel(1, 0), kBlue);
    EXPECT_EQ(layer.pixels32.GetPixel(2, 0), 0x7f0000ffu);
    // Absent tiles were made and their clear pixels stay clear.
    EXPECT_EQ(layer.pixels32.CountTiles(), layer.pixels32.GridSize());
    EXPECT_EQ(layer.pixels32.GetPixel(299, 199) >> 24, 0u);
}

// Each call that does not apply to the layer returns with the pixels and
// kind untouched.
TEST_F(DepthTest, CallsThatDoNotApplyChangeNothing)
{
    struct Case {
        TLayerKind kind;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*call)(CMangaEngine&);
    };
    const Case cases[] = {
        { TLayerKind::Bits32, [](CMangaEngine& d) { d.ConvertTo32bpp(nullptr); } },
        { TLayerKind::Bits8, [](CMangaEngine& d) { d.ConvertTo8bpp(true, nullptr); } },
        { TLayerKind::Bits1, [](CMangaEngine& d) { d.ConvertTo1bpp(nullptr); } },
        { TLayerKind::Bits32, [](CMangaEngine& d) { d.ApplyHalftone(nullptr); } },
        // An 8-bit layer without a screen has no dots to apply.
        { TLayerKind::Bits8, [](CMangaEngine& d) { d.ApplyHalftone(nullptr); } },
        { TLayerKind::Bits8, [](CMangaEngine& d) { d.FillTransparentWhite(nullptr); } },
        { TLayerKind::Bits1, [](CMangaEngine& d) { d.ExtractLineArt(kBlue, nullptr); } },
        { TLayerKind::Vector, [](CMangaEngine& d) { d.ConvertTo32bpp(nullptr); } },
        { TLayerKind::Vector, [](CMangaEngine& d) { d.ConvertTo1bpp(nullptr); } },
        { TLayerKind::Vector, [](CMangaEngine& d) { d.ConvertTo8bpp(false, nullptr); } },
    };
    for (const Case& c : cases) {
        CMangaLayer& layer = Page(c.kind);
        // A vector layer's images have no size of their own.
        layer.pixels32.Resize(300, 200);
        layer.pixels8.Resize(300, 200);
        layer.pixels1.Resize(300, 200);
        // Marks all three images whatever the kind, so that a call which converts or releases the
        // wrong one is caught.
        layer.pixels32.SetPixel(1, 1, 0x80ffffffu);
        layer.pixels8.SetPixel(1, 1, 100);
        layer.pixels1.SetPixel(1, 1, 1);
        c.call(doc);
        EXPECT_EQ(layer.kind, c.kind);
        EXPECT_EQ(layer.pixels32.GetPixel(1, 1), 0x80ffffffu);
        EXPECT_EQ(layer.pixels8.GetPixel(1, 1), 100);
        EXPECT_EQ(layer.pixels1.GetPixel(1, 1), 1);
    }
    // No active layer at all.
    doc.Reset(50, 50);
    // Reset leaves the page without layers, so these calls have to return before they touch one.
    doc.ConvertTo32bpp(nullptr);
    doc.ExtractLineArt(kBlue, nullptr);
    EXPECT_EQ(doc.GetLayerCount(), 0);
}

} // namespace
} // namespace kiln
