// Refreshing a rectangle of a reduction chain after an edit, the chain's
// memory measure and thumbnails drawn from a chain level.
#include "image/CMipmapTile2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CMipmapTile.h"
#include "image/MipmapThumbnail.h"
#include "util/NRECT.h"
#include "util/SmallMath.h"

namespace kiln {
namespace {

// Every level of chain equals what a build from scratch over base gives.
void ExpectLevelsOfAFreshBuild(const CMangaMipmap32& chain, CImageTile32& base)
{
    CMangaMipmap32 fresh;
    fresh.SetBase(&base);
    fresh.Resize();
    fresh.Rebuild();
    for (int k = 1; k <= 7; ++k) {
        const CImageTile32& got = *chain.Level(k);
        const CImageTile32& want = *fresh.Level(k);
        for (int32_t y = 0; y < want.Height(); ++y)
            for (int32_t x = 0; x < want.Width(); ++x)
                ASSERT_EQ(got.GetPixel(x, y), want.GetPixel(x, y)) << "level " << k << " " << x << "," << y;
    }
}

constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kStale = 0xff123456u;

// A 512 x 512 opaque black layer with all seven levels built.
struct BlackLayer {
    CImageTile32 base;
    CMangaMipmap32 chain;
    BlackLayer()
    {
        base.Resize(512, 512);
        base.Fill(kBlack);
        chain.SetBase(&base);
        chain.Resize();
        chain.Rebuild();
    }
};

TEST(CMangaMipmapUpdate, OneByOneEditRefreshesItsWholeBlockDownToLevelSeven)
{
    BlackLayer layer;
    // Stale pixels at both corners of the block of base (128, 256, 128, 128)
    // on every level, and one just right of it.
    for (int k = 1; k <= 7; ++k) {
        const int32_t s = 128 >> k, x = 128 >> k, y = 256 >> k;
        layer.chain.Level(k)->SetPixel(x, y, kStale);
        layer.chain.Level(k)->SetPixel(x + s - 1, y + s - 1, kStale);
        layer.chain.Level(k)->SetPixel(x + s, y, kStale);
    }
    layer.base.SetPixel(200, 300, 0xffffffffu);
    // The layer widens the edit to the 128 grid before calling the chain.
    ASSERT_TRUE(layer.chain.UpdateRect(128, 256, 128, 128, 7));
    for (int k = 1; k <= 7; ++k) {
        const int32_t s = 128 >> k, x = 128 >> k, y = 256 >> k;
        const CImageTile32& level = *layer.chain.Level(k);
        EXPECT_EQ(level.GetPixel(x, y), kBlack) << "level " << k;
        EXPECT_EQ(level.GetPixel(x + s - 1, y + s - 1), kBlack) << "level " << k;
        EXPECT_EQ(level.GetPixel(x + s, y), kStale) << "level " << k;
    }
    // The edit itself reaches level 1: one white pixel in its 2 x 2 block.
    EXPECT_EQ(layer.chain.Level(1)->GetPixel(100, 150), 0xff3f3f3fu);
}

TEST(CMangaMipmapUpdate, LevelOneGoesByTilesAndDeeperLevelsByPixels)
{
    BlackLayer layer;
    // Level 2 pixels of the same level-1 tile as the refreshed block but
    // outside it: a tile-wise refresh would overwrite them.
    layer.chain.Level(2)->SetPixel(0, 64, kStale);
    layer.chain.Level(2)->SetPixel(31, 64, kStale);
    ASSERT_TRUE(layer.chain.UpdateRect(128, 256, 128, 128, 7));
    EXPECT_EQ(layer.chain.Level(2)->GetPixel(0, 64), kStale);
    EXPECT_EQ(layer.chain.Level(2)->GetPixel(31, 64), kStale);

    // Width + height 256 is tile-wise (a uniform tile fills its block, even
    // with a colour under zero alpha), 254 pixel-wise (zero alpha gives 0).
    CImageTile32 clearWhite;
    clearWhite.Resize(256, 256);
    clearWhite.Fill(0x00ffffffu);
    CMangaMipmap32 chain;
    chain.SetBase(&clearWhite);
    chain.Resize();
    chain.UpdateLevelRect(&clearWhite, chain.Level(1), 0, 0, 126, 128);
    EXPECT_EQ(chain.Level(1)->CountTiles(), 0);
    chain.UpdateLevelRect(&clearWhite, chain.Level(1), 0, 0, 128, 128);
    EXPECT_EQ(chain.Level(1)->GetPixel(63, 63), 0x00ffffffu);
    EXPECT_EQ(chain.Level(1)->GetPixel(64, 64), 0u);
}

TEST(CMangaMipmapUpdate, BlockOverAnAbsentTileBecomesZero)
{
    BlackLayer layer;
    layer.base.FreeTile(1, 2);
    ASSERT_TRUE(layer.chain.UpdateRect(128, 256, 128, 128, 7));
    EXPECT_EQ(layer.chain.Level(1)->GetPixel(64, 128), 0u);
    EXPECT_EQ(layer.chain.Level(1)->GetPixel(127, 191), 0u);
    EXPECT_EQ(layer.chain.Level(1)->GetPixel(128, 191), kBlack);
    // Deeper levels average the hole with its black neighbours.
    EXPECT_EQ(layer.chain.Level(3)->GetPixel(16, 32), 0u);
    EXPECT_EQ(layer.chain.Level(7)->GetPixel(1, 2), 0u);
}

TEST(CMangaMipmapUpdate, OpaqueWhiteTileGivesAWhiteBlock)
{
    BlackLayer layer;
    CImage32* tile = layer.base.GetTile(1, 2);
    tile->Fill(0xffffffffu);
    ASSERT_TRUE(layer.chain.UpdateRect(128, 256, 128, 128, 7));
    for (int32_t y = 128; y < 192; ++y)
        for (int32_t x = 64; x < 128; ++x)
            ASSERT_EQ(layer.chain.Level(1)->GetPixel(x, y), 0xffffffffu) << x << "," << y;
    EXPECT_EQ(layer.chain.Level(7)->GetPixel(1, 2), 0xffffffffu);
}

TEST(CMangaMipmapUpdate, BitChainCountsSetBitsIntoCoverage)
{
    CImageTile1 bits;
    bits.Resize(256, 256);
    CMangaMipmap1 chain;
    chain.SetBase(&bits);
    chain.Resize();
    // Block (0, 0): 3 set bits; block (2, 0): 4; block (130, 0) in tile 1: 3.
    for (auto [x, y] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 2, 0 }, { 3, 0 }, { 2, 1 }, { 3, 1 }, { 130, 0 },
             { 131, 0 }, { 131, 1 } })
        bits.SetPixel(x, y, 1);
    // Pixel-wise over a small rectangle, tile-wise over a whole tile.
    ASSERT_TRUE(chain.UpdateRect(0, 0, 4, 2, 7));
    EXPECT_EQ(chain.Level(1)->GetPixel(0, 0), 192);
    EXPECT_EQ(chain.Level(1)->GetPixel(1, 0), 255);
    ASSERT_TRUE(chain.UpdateRect(128, 0, 128, 128, 7));
    EXPECT_EQ(chain.Level(1)->GetPixel(65, 0), 192);
    EXPECT_EQ(chain.Level(2)->GetPixel(32, 0), 48);
}

TEST(CMangaMipmapUpdate, RefusesWithoutBaseOrOutsideIt)
{
    CMangaMipmap8 chain;
    EXPECT_FALSE(chain.UpdateRect(0, 0, 10, 10, 7));
    CImageTile8 base;
    base.Resize(100, 100);
    chain.SetBase(&base);
    chain.Resize();
    EXPECT_FALSE(chain.UpdateRect(100, 0, 10, 10, 7));
    EXPECT_FALSE(chain.UpdateRect(-10, 0, 10, 10, 7));
    EXPECT_FALSE(chain.UpdateRect(0, 0, 0, 10, 7));
    EXPECT_TRUE(chain.UpdateRect(99, 99, 1, 1, 7));
    // Missing levels do nothing.
    chain.UpdateLevelRect(nullptr, chain.Level(1), 0, 0, 10, 10);
    chain.UpdateLevelRect(chain.Level(1), nullptr, 0, 0, 10, 10);
}

TEST(CMangaMipmapUpdate, OddEdgesStillRefreshTheirBlocks)
{
    CImageTile8 base;
    base.Resize(64, 64);
    CMangaMipmap8 chain;
    chain.SetBase(&base);
    chain.Resize();
    base.SetPixel(3, 3, 200);
    base.SetPixel(4, 4, 100);
    // Columns and rows 3..4 straddle the blocks at 2 and 4.
    ASSERT_TRUE(chain.UpdateRect(3, 3, 2, 2, 1));
    EXPECT_EQ(chain.Level(1)->GetPixel(1, 1), 50);
    EXPECT_EQ(chain.Level(1)->GetPixel(2, 2), 25);
}

TEST(CMangaMipmapUpdate, MemorySizeCountsLevelTilesInSixtyFourBits)
{
    static_assert(std::is_same_v<decltype(CMangaMipmap32 {}.GetMemorySize()), int64_t>);
    BlackLayer layer;
    // 512 x 512: levels 1..7 hold 4, 1, 1, 1, 1, 1, 1 tiles.
    EXPECT_EQ(layer.chain.GetMemorySize(), 10 * 65536);

    CImageTile1 bits;
    bits.Resize(256, 256);
    bits.GetTile(0, 0)->Fill(1);
    CMangaMipmap1 bitChain;
    bitChain.SetBase(&bits);
    bitChain.Resize();
    EXPECT_EQ(bitChain.GetMemorySize(), 0);
    bitChain.Rebuild();
    EXPECT_EQ(bitChain.GetMemorySize(), 7 * 16384);
}

TEST(ChainThumbnail, TallPageFitsFiftyAndDrawsFromTheQuarterLevel)
{
    NRECT fitted;
    FitRectKeepAspect(50, 50, 1000, 1500, fitted);
    EXPECT_EQ(fitted.width, 33);
    EXPECT_EQ(fitted.height, 50);

    CImageTile8 base;
    base.Resize(1000, 1500);
    CMangaMipmap8 chain;
    chain.SetBase(&base);
    chain.Resize();
    EXPECT_EQ(chain.Level(2)->Width(), 250);
    // The level holds something the (empty) base does not: the thumbnail
    // shows where it was drawn from.
    chain.Level(2)->Fill(90);
    CImage8 thumbnail(fitted.width, fitted.height);
    thumbnail.Fill(0);
    EXPECT_EQ(ThumbnailSourceLevel(chain, thumbnail.width), 2);
    ASSERT_TRUE(RenderChainThumbnailRect(chain, thumbnail, 0, 0, 1000, 1500));
    // Edge weights truncate, so a flat 90 may come back one lower.
    EXPECT_NEAR(thumbnail.GetPixel(16, 25), 90, 1);

    // A thumbnail wider than level 2 reads the base itself.
    CImage8 wide(300, 450);
    wide.Fill(7);
    EXPECT_EQ(ThumbnailSourceLevel(chain, wide.width), 0);
    ASSERT_TRUE(RenderChainThumbnailRect(chain, wide, 0, 0, 1000, 1500));
    EXPECT_EQ(wide.GetPixel(150, 200), 0);
}

TEST(ChainThumbnail, RectangleRedrawsItsOwnPartOnly)
{
    CImageTile32 base;
    base.Resize(1024, 1024);
    base.Fill(0xff808080u);
    CMangaMipmap32 chain;
    chain.SetBase(&base);
    chain.Resize();
    chain.Rebuild();
    CImage32 thumbnail(32, 32);
    thumbnail.Fill(0);
    // Base (512, 512, 128, 128) is (128, 128, 32, 32) of level 2: thumbnail
    // pixels 16..19 and one more for the edge.
    ASSERT_TRUE(RenderChainThumbnailRect(chain, thumbnail, 512, 512, 128, 128));
    EXPECT_EQ(thumbnail.GetPixel(16, 16), 0xff808080u);
    EXPECT_EQ(thumbnail.GetPixel(20, 20), 0xff808080u);
    EXPECT_EQ(thumbnail.GetPixel(15, 16), 0u);
    EXPECT_EQ(thumbnail.GetPixel(21, 16), 0u);

    CMangaMipmap1 noBase;
    CImage8 grey(10, 10);
    EXPECT_FALSE(RenderChainThumbnailRect(noBase, grey, 0, 0, 10, 10));
}

TEST(ChainThumbnail, BitLayersDrawCoverage)
{
    CImageTile1 bits;
    bits.Resize(400, 400);
    for (int32_t y = 0; y < 400; ++y)
        for (int32_t x = 0; x < 200; ++x)
            bits.SetPixel(x, y, 1);
    CMangaMipmap1 chain;
    chain.SetBase(&bits);
    chain.Resize();
    chain.Rebuild();
    for (int32_t w : { 20, 200 }) { // from level 2, then from the bits
        CImage8 thumbnail(w, w);
        ASSERT_TRUE(RenderChainThumbnailRect(chain, thumbnail, 0, 0, 400, 400));
        EXPECT_EQ(thumbnail.GetPixel(0, 0), 255) << w;
        EXPECT_EQ(thumbnail.GetPixel(w - 1, 0), 0) << w;
    }
}

// After an edit, a refresh of the edited rectangle leaves every level pixel
// as a build from scratch gives it: mixed tiles reduced straight into
// existing level tiles, the right and bottom edge blocks cut to the level,
// a tile newly painted, one freed, one cleared to zero and one filled with
// one colour.
TEST(CMangaMipmapUpdate, RefreshEqualsAFreshBuild)
{
    const struct {
        int32_t width, height;
        NRECT edit;
    } cases[] = { { 700, 500, NRECT(100, 90, 400, 300) }, { 650, 390, NRECT(384, 128, 266, 262) },
        { 300, 260, NRECT(0, 0, 300, 260) } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CImageTile32 base;
        base.Resize(c.width, c.height);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = (y / 128) % 2 * 128; x < c.width; x += 3)
                base.SetPixel(x, y, uint32_t((x * 5 + y) & 0xff) << 24 | uint32_t(x * 0x010203 + y));
        CMangaMipmap32 chain;
        chain.SetBase(&base);
        chain.Resize();
        chain.Rebuild();
        for (int32_t y = c.edit.y; y < c.edit.y + c.edit.height; ++y)
            for (int32_t x = c.edit.x; x < c.edit.x + c.edit.width; ++x)
                base.SetPixel(x, y, (x + y) % 4 ? 0xff0000ffu - uint32_t(x & 0x3f) : 0x40102030u);
        base.FreeTile(c.edit.x / 128, c.edit.y / 128);
        if (CImage32* cleared = base.GetTile((c.edit.x + c.edit.width - 1) / 128, c.edit.y / 128))
            cleared->Fill(0);
        if (CImage32* uniform = base.GetTile(c.edit.x / 128 + 1, c.edit.y / 128 + 1))
            uniform->Fill(0x80402010u);
        NRECT grid = c.edit;
        grid.ExpandToGridSquare(128);
        ASSERT_TRUE(chain.UpdateRect(grid.x, grid.y, grid.width, grid.height, 7));
        ExpectLevelsOfAFreshBuild(chain, base);
    }
}

// A refresh of just the edited pixels, at odd places and sizes, carries the
// edit down every level: each level's rewritten pixels reach into the
// blocks of the next one, whose edges may land on odd pixels.
TEST(CMangaMipmapUpdate, SmallOddRefreshReachesEveryLevel)
{
    const NRECT edits[] = { NRECT(3, 5, 1, 1), NRECT(125, 7, 6, 3), NRECT(1, 254, 9, 5), NRECT(127, 129, 2, 2),
        NRECT(661, 371, 38, 1), NRECT(389, 2, 3, 140) };
    for (const NRECT& edit : edits) {
        SCOPED_TRACE(testing::Message() << edit.x << "," << edit.y << " " << edit.width << "x" << edit.height);
        CImageTile32 base;
        base.Resize(699, 377);
        for (int32_t y = 0; y < base.Height(); y += 2)
            for (int32_t x = y % 3; x < base.Width(); x += 5)
                base.SetPixel(x, y, uint32_t((x + 3 * y) & 0xff) << 24 | uint32_t(x * 0x010305 + y));
        CMangaMipmap32 chain;
        chain.SetBase(&base);
        chain.Resize();
        chain.Rebuild();
        for (int32_t y = edit.y; y < edit.y + edit.height; ++y)
            for (int32_t x = edit.x; x < edit.x + edit.width; ++x)
                base.SetPixel(x, y, 0xff000000u | uint32_t(x * 37 + y * 11));
        ASSERT_TRUE(chain.UpdateRect(edit.x, edit.y, edit.width, edit.height, 7));
        ExpectLevelsOfAFreshBuild(chain, base);
    }
}

} // namespace
} // namespace kiln
