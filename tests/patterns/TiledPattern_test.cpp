#include "patterns/TiledPattern.h"

#include <gtest/gtest.h>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

namespace kiln {
namespace {

TEST(TiledPattern, SmallPatternsAreRepeatedByTheirSize)
{
    struct Case {
        int32_t w, h, side;
    };
    const Case cases[] = {
        { 127, 300, 4 }, // one side below 128
        { 128, 128, 1 }, // copied as it is
        { 100, 40, 4 }, // only one side below 64
        { 63, 40, 8 },
        { 31, 40, 8 }, // only one side below 32
        { 20, 20, 16 },
        { 300, 10, 4 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TiledPatternRepeat(c.w, c.h), c.side) << c.w << " x " << c.h;

    CImage8 image;
    image.Resize(127, 300);
    image.Fill(0);
    CImageTile8 tiles;
    BuildTiledPattern(tiles, image);
    EXPECT_EQ(tiles.Width(), 508);
    EXPECT_EQ(tiles.Height(), 1200);
    EXPECT_EQ(tiles.CountTiles(), 0) << "an empty pattern allocates nothing";
}

// Pixel (x, y) of the pattern shows up at (x + w j, y + h i) of each copy;
// the pixel next to it does not.
TEST(TiledPattern, EveryDepthPlacesEachCopyAtItsRowAndColumn)
{
    CImage32 colour;
    colour.Resize(20, 12);
    colour.Fill(0);
    colour.SetPixel(3, 5, 0x80402010u);
    CImage8 ink;
    ink.Resize(20, 12);
    ink.Fill(0);
    ink.SetPixel(3, 5, 77);
    CImage1 bits;
    bits.Resize(20, 12);
    bits.Fill(0);
    bits.SetPixel(3, 5, 1);
    CImageTile32 tiles32;
    CImageTile8 tiles8;
    CImageTile1 tiles1;
    BuildTiledPattern(tiles32, colour);
    BuildTiledPattern(tiles8, ink);
    BuildTiledPattern(tiles1, bits);
    EXPECT_EQ(tiles8.Width(), 320);
    EXPECT_EQ(tiles8.Height(), 192);
    for (int32_t i : { 0, 7, 15 })
        for (int32_t j : { 0, 9, 15 }) {
            const int32_t x = 3 + 20 * j, y = 5 + 12 * i;
            EXPECT_EQ(tiles32.GetPixel(x, y), 0x80402010u) << i << " " << j;
            EXPECT_EQ(tiles8.GetPixel(x, y), 77) << i << " " << j;
            EXPECT_EQ(tiles1.GetPixel(x, y), 1) << i << " " << j;
            EXPECT_EQ(tiles8.GetPixel(x + 1, y), 0) << i << " " << j;
            EXPECT_EQ(tiles8.GetPixel(x, y + 1), 0) << i << " " << j;
        }

    // A second build drops the first one's pixels.
    CImage8 other;
    other.Resize(200, 150);
    other.Fill(0);
    BuildTiledPattern(tiles8, other);
    EXPECT_EQ(tiles8.Width(), 200);
    EXPECT_EQ(tiles8.GetPixel(3, 5), 0);
}

} // namespace
} // namespace kiln
