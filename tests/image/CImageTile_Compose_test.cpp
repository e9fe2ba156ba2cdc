/*
 * Blits tiled images of 32, 8 and 1 bit onto tiled and plain images and checks pixels, tile counts
 * and the dirty rectangle. The comparison tests build two equal images, got and want, send one
 * through the tile-wise call and the other through a row-wise reference, then compare them. The
 * remaining tests spell out the expected pixels. GetBltDirtyRect gives one rectangle shared by the
 * blits, so tests plant a marker value in it before a call. BltToImage32 grows that rectangle,
 * while BlendRectOnto, BltImage and CopyToImage8 restart it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "image/CBltTable.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "support/ImageCompare.h"
#include "util/NRECT.h"

// The compositing blits: whole tiled sources visited tile by tile must give
// the pixels of the row-by-row blits they stand in for.

namespace kiln {
namespace {

// A 300 x 290 image with pixels scattered over some of its tiles only, so
// rows cross absent tiles; values biased to clear, solid and partial.
template <class Tiled> void Scatter(Tiled& image, uint32_t seed)
{
    image.Resize(300, 290);
    std::mt19937 rng(seed);
    for (int32_t r = 0; r < image.TilesDown(); ++r)
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            // On the 3 x 3 grid this skips one tile in each row and column. Seed 5 skips (1, 0),
            // (0, 1) and (2, 2), so the seed decides which tiles are absent as well as the pixel
            // values.
            if ((c + r + seed) % 3 == 0)
                continue;
            for (int i = 0; i < 900; ++i) {
                // The draws come in a fixed order, x, y, then value, so equal seeds give equal
                // images; the got and want pairs depend on that. In the last column x can reach
                // 383, past the width of 300.
                const int32_t x = c * 128 + int32_t(rng() % 128), y = r * 128 + int32_t(rng() % 128);
                uint32_t v = rng();
                // About one pixel in four gets full alpha. The low bits stay as drawn, and those
                // are what the cast keeps for a narrower pixel type.
                if (v % 4 == 0)
                    v |= 0xff000000u;
                image.SetPixel(x, y, static_cast<typename Tiled::Pixel>(v));
            }
        }
}

// The same seed must give the same image on each call, since tests build got and want by calling
// this twice. Only tile (1, 1) of the overlay exists, so the second step reaches x and y from 128
// to 255 and leaves the tiles Scatter skipped absent.
void Base(CImageTile32& base, uint32_t seed)
{
    Scatter(base, seed);
    // Some tiles left absent, some opaque throughout.
    TBltInfo32 over;
    over.op = BltOp::Or;
    CImageTile32 solid;
    solid.Resize(300, 290);
    solid.GetTile(1, 1)->Fill(0xff405060u);
    base.Blt(over, 0, 0, solid, 0, 0, 300, 290);
}

// The ops run against 32-bit destinations in the comparison tests. AddConst and ToInk are used
// with 8-bit destinations and have their own tests further down.
const BltOp kOps[] = { BltOp::Or, BltOp::Normal, BltOp::Multiply, BltOp::Add, BltOp::Erase, BltOp::EraseInverse,
    BltOp::Inverse, BltOp::NormalAlpha, BltOp::Copy };

// The three places cover different alignments: source tiles lying exactly on destination tiles,
// source tiles split over several destination tiles at (-37, 61), and a shift by one whole tile at
// (128, -128), which also pushes part of the source outside.
TEST(CImageTileCompose, TileByTileMatchesTheRowBlitsOnTiles)
{
    CImageTile32 source32;
    CImageTile8 source8;
    CImageTile1 source1;
    Scatter(source32, 1);
    Scatter(source8, 2);
    Scatter(source1, 3);
    for (BltOp op : kOps)
        for (uint8_t opacity : { uint8_t(255), uint8_t(140) })
            for (const NRECT& at : { NRECT(0, 0, 0, 0), NRECT(-37, 61, 0, 0), NRECT(128, -128, 0, 0) }) {
                // Only x and y of the place are used. The three source depths are blended one
                // after another onto the same pair, so the 8-bit and 1-bit blits start from the
                // result of the one before; an assertion after each step shows which depth
                // differed first.
                TBltInfo32 info;
                info.op = op;
                info.opacity = opacity;
                info.paintColor = 0xc0ff8000u;
                info.destHasAlpha = 1;
                CImageTile32 got, want;
                Base(got, 5);
                Base(want, 5);
                got.CompositeTiles(info, at.x, at.y, source32);
                want.Blt(info, at.x, at.y, source32, 0, 0, 300, 290);
                ASSERT_TRUE(test::SamePixels(got, want)) << int(op) << " 32 at " << at.x;
                got.CompositeTiles(info, at.x, at.y, source8);
                want.BltTile8All(info, at.x, at.y, source8);
                ASSERT_TRUE(test::SamePixels(got, want)) << int(op) << " 8 at " << at.x;
                got.CompositeTiles(info, at.x, at.y, source1);
                want.BltTile1All(info, at.x, at.y, source1);
                ASSERT_TRUE(test::SamePixels(got, want)) << int(op) << " 1 at " << at.x;
            }
}

// Every tile of both images holds the same words, the parts beyond the
// image's edge included.
void ExpectSameTiles(const CImageTile32& got, const CImageTile32& want)
{
    // The loops run over the grid of got and index want with the same positions, so the grids must
    // agree first. A failed ASSERT leaves only this helper; the calling test carries on with its
    // next combination.
    ASSERT_EQ(got.GridSize(), want.GridSize());
    for (int32_t r = 0; r < got.TilesDown(); ++r)
        for (int32_t c = 0; c < got.TilesAcross(); ++c) {
            const CImage32* a = got.FindTile(c, r);
            const CImage32* b = want.FindTile(c, r);
            ASSERT_EQ(a != nullptr, b != nullptr) << c << ", " << r;
            if (a) {
                // Compares all 65536 bytes of the tile. Both pointers are set here, because the
                // check above demands that the tiles are both present or both absent.
                ASSERT_EQ(std::memcmp(a->Data(), b->Data(), 128 * 128 * 4), 0) << c << ", " << r;
            }
        }
}

TEST(CImageTileCompose, AbsentTilesStandForTheBackgroundGiven)
{
    // A page band's absent tiles stand for its background until the
    // compositor fills them: the tiles it makes as it blends must hold what
    // filling every tile first and blending then gives, under every op and
    // source depth, for white, clear, an opaque colour that is no byte fill
    // and a translucent one.
    CImageTile32 source32;
    CImageTile8 source8;
    CImageTile1 source1;
    Scatter(source32, 21);
    Scatter(source8, 22);
    Scatter(source1, 23);
    for (uint32_t background : { 0xffffffffu, 0u, 0xff102030u, 0x80ff8040u })
        for (BltOp op : kOps)
            for (const NRECT& at : { NRECT(0, 0, 0, 0), NRECT(-37, 61, 0, 0), NRECT(128, -5, 0, 0) }) {
                // ExpectSameTiles reports only a tile's column and row, so the trace adds the
                // background, op and place. Switching back to std::dec keeps the op and place
                // decimal.
                SCOPED_TRACE(testing::Message()
                    << std::hex << background << std::dec << " op " << int(op) << " at " << at.x << ", " << at.y);
                TBltInfo32 info;
                info.op = op;
                info.opacity = op == BltOp::Normal ? 140 : 255;
                info.paintColor = 0xc0ff8000u;
                info.destHasAlpha = 1;
                CImageTile32 got, want;
                Base(got, 6);
                Base(want, 6);
                // Here the reference gets its background up front, while got is told the
                // background in each CompositeTiles call and makes tiles only as it needs them.
                want.FillAbsentTiles(background);
                got.CompositeTiles(info, at.x, at.y, source32, background);
                want.Blt(info, at.x, at.y, source32, 0, 0, 300, 290);
                // The extra offsets, 3 columns here and 130 rows for the 1-bit source, give each
                // depth a different alignment to the tile grid.
                got.CompositeTiles(info, at.x + 3, at.y, source8, background);
                want.BltTile8All(info, at.x + 3, at.y, source8);
                got.CompositeTiles(info, at.x, at.y + 130, source1, background);
                want.BltTile1All(info, at.x, at.y + 130, source1);
                // Tiles that no source reached are still absent in got but already filled in want.
                // Without this step the presence check in ExpectSameTiles would fail on them.
                got.FillAbsentTiles(background);
                ExpectSameTiles(got, want);
            }
}

TEST(CImageTileCompose, TileByTileMatchesTheRowBlitsOnImages)
{
    CImageTile32 source32;
    CImageTile8 source8;
    CImageTile1 source1;
    Scatter(source32, 7);
    Scatter(source8, 8);
    Scatter(source1, 9);
    CImageTile32 base;
    Base(base, 11);
    CImage32 start(280, 300);
    // The target is 300 rows high and the base only 290, so the modulo starts again at the top:
    // row 290 takes row 0 and row 299 takes row 9.
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 280; ++x)
            start.SetPixel(x, y, base.GetPixel(x, y % 290));
    for (BltOp op : kOps) {
        TBltInfo32 info;
        info.op = op;
        info.opacity = 200;
        info.paintColor = 0xff2040ffu;
        // Each op begins again from start, while the three depths within an op build on each
        // other. The places make the sources overhang: at (-5, 17) the 300 x 290 source passes the
        // left, right and bottom edges of the 280 x 300 target.
        CImage32 got = start, want = start;
        source32.BlendOnto(info, got, -5, 17);
        want.BltTile32All(&info, -5, 17, source32);
        ASSERT_TRUE(test::SamePixels(got, want)) << int(op);
        source8.BltToImage32(info, got, 130, -3);
        want.BltTile8All(&info, 130, -3, source8);
        ASSERT_TRUE(test::SamePixels(got, want)) << int(op);
        source1.BltToImage32(info, got, 1, 1);
        want.BltTile1All(&info, 1, 1, source1);
        ASSERT_TRUE(test::SamePixels(got, want)) << int(op);
    }
}

TEST(CImageTileCompose, ImageBlitsGrowTheDirtyRectangleWithoutClearingIt)
{
    CImageTile8 source;
    source.Resize(300, 300);
    source.SetPixel(140, 200, 255);
    CImage32 target(400, 400);
    target.Fill(0);
    // The marker pixel (0, 0) lies outside the blit, which begins at (10, 10). It can remain in
    // the dirty rectangle only if the blit extends what was there.
    GetBltDirtyRect()->Set(0, 0, 1, 1);
    TBltInfo32 info;
    info.op = BltOp::NormalAlpha;
    info.paintColor = 0xff000000u;
    ASSERT_TRUE(source.BltToImage32(info, target, 10, 10));
    // Source pixel (140, 200) lands at (150, 210) after the offset of 10. Its value of 255 with an
    // opaque black paint colour gives opaque black.
    EXPECT_EQ(target.GetPixel(150, 210), 0xff000000u);
    const NRECT& dirty = *GetBltDirtyRect();
    EXPECT_TRUE(dirty.Contains(0, 0));
    EXPECT_TRUE(dirty.Contains(150, 210));
    // An x of 400 equals the target's width, so nothing overlaps and the call reports false.
    EXPECT_FALSE(source.BltToImage32(info, target, 400, 0));
}

// A block of the source matches the row blit of that block; the dirty
// rectangle restarts with it, and a block that misses the target or the
// source changes neither the pixels nor the dirty rectangle.
TEST(CImageTileCompose, BlendRectOntoBlendsTheBlockAndRestartsTheDirtyRectangle)
{
    CImageTile32 source;
    Scatter(source, 21);
    CImage32 start(200, 150);
    start.FillChecker(0xffffffffu, 0xff808080u, 8);
    TBltInfo32 info;
    info.op = BltOp::NormalAlpha;
    info.opacity = 180;
    CImage32 got = start, want = start;
    GetBltDirtyRect()->Set(0, 0, 1, 1);
    // Clipping cuts 20 columns on the left and 20 rows at the bottom. What remains is 150 x 120
    // pixels at (0, 30), read from source x 120 to 269 and y 90 to 209, a block that crosses tile
    // edges both ways and includes absent tiles.
    ASSERT_TRUE(source.BlendRectOnto(info, got, -20, 30, 100, 90, 170, 140));
    // Taken as a copy, not a reference, so the reference blit below cannot change the value being
    // checked.
    const NRECT dirty = *GetBltDirtyRect();
    EXPECT_FALSE(dirty.Contains(0, 0));
    EXPECT_TRUE(dirty.Contains(0, 30));
    want.BltTile32(&info, -20, 30, source, 100, 90, 170, 140);
    EXPECT_TRUE(test::SamePixels(got, want));

    struct Miss {
        const char* what;
        int32_t dx, dy, sx, sy, w, h;
    };
    // Each case just misses or is empty: 200 is the target's width, a block of 50 rows at -60 ends
    // above row 0, 300 is the source's width, and the last has no columns.
    const Miss misses[] = {
        { "right of the target", 200, 0, 0, 0, 50, 50 },
        { "above the target", 0, -60, 0, 0, 50, 50 },
        { "beyond the source", 0, 0, 300, 0, 50, 50 },
        { "empty block", 10, 10, 10, 10, 0, 20 },
    };
    for (const Miss& m : misses) {
        // The marker is planted again for each case, so a reset or a growth would show as a
        // difference from (3, 4, 5, 6).
        GetBltDirtyRect()->Set(3, 4, 5, 6);
        EXPECT_FALSE(source.BlendRectOnto(info, got, m.dx, m.dy, m.sx, m.sy, m.w, m.h)) << m.what;
        EXPECT_TRUE(test::SamePixels(got, want)) << m.what;
        EXPECT_EQ(*GetBltDirtyRect(), NRECT(3, 4, 5, 6)) << m.what;
    }
}

TEST(CImageTileCompose, BltImageSkipsEmptyRowsOnlyWhereTheOpAllows)
{
    CImage32 image(200, 3);
    image.Fill(0);
    image.SetPixel(5, 1, 0xff00ff00u);
    for (BltOp op : { BltOp::NormalAlpha, BltOp::Copy }) {
        CImageTile32 tiles;
        tiles.Resize(300, 300);
        tiles.Fill(0xff808080u);
        TBltInfo32 info;
        info.op = op;
        // The three rows land on y 127 to 129, so the blit crosses a tile edge after its first
        // row. The one inked pixel, (5, 1), arrives at (135, 128).
        ASSERT_TRUE(tiles.BltImage(info, 130, 127, image));
        EXPECT_EQ(tiles.GetPixel(135, 128), 0xff00ff00u);
        // Copy writes the clear rows too; the blend leaves them.
        EXPECT_EQ(tiles.GetPixel(135, 127), op == BltOp::Copy ? 0u : 0xff808080u);
        // One column left of the blit, so it must keep the fill under both ops.
        EXPECT_EQ(tiles.GetPixel(129, 128), 0xff808080u);
    }
    CImageTile32 tiles;
    tiles.Resize(10, 10);
    EXPECT_FALSE(tiles.BltImage(TBltInfo32 {}, 10, 0, image));
}

// The plain image of each tiled depth and a non-zero value of it.
template <class Tiled> struct PlainOf;
// The general template has no definition, so a depth without a specialisation here fails to
// compile. A new depth needs one as well as an entry in PlainBlitDepths.
template <> struct PlainOf<CImageTile32> {
    using Image = CImage32;
    // Four different bytes, so a swapped channel would show.
    static constexpr uint32_t kInk = 0x80402010u;
};
template <> struct PlainOf<CImageTile8> {
    using Image = CImage8;
    static constexpr uint8_t kInk = 0x5a;
};
template <> struct PlainOf<CImageTile1> {
    using Image = CImage1;
    static constexpr uint8_t kInk = 1;
};

template <class T> class PlainBlitAllDepths : public ::testing::Test {
protected:
    using Plain = PlainOf<T>;
    // A w x h source, every pixel clear.
    static typename Plain::Image Clear(int32_t w, int32_t h)
    {
        typename Plain::Image image;
        image.Resize(w, h);
        // Clears whole rows by stride, any padding included. The casts come before the product so
        // that it is computed in size_t.
        std::memset(image.Data(), 0, static_cast<size_t>(image.stride) * static_cast<size_t>(image.height));
        return image;
    }
    // Ink where (x + 2y) % 3 == 0, so a shifted or mirrored copy differs.
    static typename Plain::Image Pattern(int32_t w, int32_t h)
    {
        typename Plain::Image image = Clear(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if ((x + 2 * y) % 3 == 0)
                    image.SetPixel(x, y, Plain::kInk);
        return image;
    }
};
using PlainBlitDepths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(PlainBlitAllDepths, PlainBlitDepths);

TYPED_TEST(PlainBlitAllDepths, ANegativeOriginIsClippedAndTheRestLandsFromColumnZero)
{
    const auto image = TestFixture::Pattern(20, 6);
    TypeParam tiles;
    tiles.Resize(300, 200);
    typename TypeParam::BltInfo info;
    // Five of the 20 columns fall off the left edge, so source column 5 lands in column 0 and 15 x
    // 6 pixels remain. The loop below also looks beyond that area, to catch stray writes.
    ASSERT_TRUE(tiles.BltImage(info, -5, 3, image));
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const bool inside = x < 15 && y >= 3 && y < 9;
            EXPECT_EQ(tiles.GetPixel(x, y), inside ? image.GetPixel(x + 5, y - 3) : 0) << x << "," << y;
        }
    EXPECT_EQ(*GetBltDirtyRect(), NRECT(0, 3, 15, 6));
    EXPECT_EQ(tiles.CountTiles(), 1);
}

TYPED_TEST(PlainBlitAllDepths, ASourceRectangleLandsAcrossATileEdge)
{
    const auto image = TestFixture::Pattern(20, 6);
    TypeParam tiles;
    tiles.Resize(300, 200);
    typename TypeParam::BltInfo info;
    // Source x 3 and 5 columns: not on a byte edge at one bit.
    ASSERT_TRUE(tiles.BltImageRect(info, 126, 40, image, 3, 1, 5, 4));
    for (int32_t y = 38; y < 46; ++y)
        for (int32_t x = 122; x < 134; ++x) {
            const bool inside = x >= 126 && x < 131 && y >= 40 && y < 44;
            EXPECT_EQ(tiles.GetPixel(x, y), inside ? image.GetPixel(x - 123, y - 39) : 0) << x << "," << y;
        }
    EXPECT_EQ(*GetBltDirtyRect(), NRECT(126, 40, 5, 4));
    EXPECT_EQ(tiles.CountTiles(), 2);
}

TYPED_TEST(PlainBlitAllDepths, NothingLeftAfterClippingWritesNothing)
{
    const auto image = TestFixture::Pattern(20, 6);
    TypeParam tiles;
    tiles.Resize(300, 200);
    typename TypeParam::BltInfo info;
    // Each place puts the 20 x 6 image exactly against the outside of one edge: right, left,
    // bottom, top.
    const int32_t places[][2] = { { 300, 0 }, { -20, 0 }, { 0, 200 }, { 0, -6 } };
    for (const auto& at : places) {
        GetBltDirtyRect()->Set(1, 2, 3, 4);
        EXPECT_FALSE(tiles.BltImage(info, at[0], at[1], image)) << at[0] << "," << at[1];
        // Unlike BlendRectOnto, which leaves the rectangle alone on a miss, BltImage has already
        // emptied it when it returns false.
        EXPECT_TRUE(GetBltDirtyRect()->IsNull()) << "reset before the clip";
    }
    EXPECT_FALSE(tiles.BltImageRect(info, 0, 0, image, 20, 0, 5, 5)) << "source rectangle off the image";
    EXPECT_EQ(tiles.CountTiles(), 0);
}

TYPED_TEST(PlainBlitAllDepths, AnAllZeroSourceCopiedMakesNoTile)
{
    const auto image = TestFixture::Clear(260, 140);
    TypeParam tiles;
    tiles.Resize(300, 200);
    typename TypeParam::BltInfo info;
    info.op = BltOp::Copy;
    // The copy spans x 10 to 269 and y 20 to 159, an area touching six tiles. The dirty rectangle
    // must report all of it even though no tile is made.
    EXPECT_TRUE(tiles.BltImage(info, 10, 20, image));
    EXPECT_EQ(tiles.CountTiles(), 0);
    EXPECT_EQ(*GetBltDirtyRect(), NRECT(10, 20, 260, 140)) << "every row was written";
}

TEST(CImageTileCompose, FreeEmptyTilesInRectFreesOnlyEmptyTilesItTouches)
{
    CImageTile32 image;
    image.Resize(300, 300);
    image.SetPixel(5, 5, 0x00ffffffu); // colour without alpha: empty
    image.SetPixel(130, 5, 0x01000000u);
    image.SetPixel(260, 5, 0x00ffffffu);
    image.SetPixel(5, 260, 0x00ffffffu);
    // The rectangle covers x 0 to 255 on row 0 only, yet the whole of tile (0, 0) goes, including
    // the pixel on row 5. Tile (1, 0) is touched but stays because one pixel has alpha 1; tile (2,
    // 0) starts at x 256, just outside.
    EXPECT_TRUE(image.FreeEmptyTilesInRect(0, 0, 256, 1));
    EXPECT_EQ(image.FindTile(0, 0), nullptr);
    EXPECT_NE(image.FindTile(1, 0), nullptr);
    EXPECT_NE(image.FindTile(2, 0), nullptr);
    EXPECT_NE(image.FindTile(0, 2), nullptr);
    EXPECT_FALSE(image.FreeEmptyTilesInRect(0, 0, 0, 10));
    // A rectangle larger than the image is accepted and reaches every tile, leaving only the one
    // with alpha.
    EXPECT_TRUE(image.FreeEmptyTilesInRect(-50, -50, 1000, 1000));
    EXPECT_EQ(image.CountTiles(), 1);

    CImageTile8 values;
    values.Resize(200, 200);
    values.SetPixel(150, 150, 1);
    // Called for its side effect: it makes a tile without writing a pixel, so there is an all-zero
    // tile to free. At 8 bits a value of 1 is enough to keep the other tile.
    values.GetTile(0, 0);
    EXPECT_TRUE(values.FreeEmptyTilesInRect(0, 0, 200, 200));
    EXPECT_EQ(values.CountTiles(), 1);
    EXPECT_EQ(values.GetPixel(150, 150), 1);
}

TEST(CImageTileCompose, ThirtyTwoToEightStoresInk)
{
    CImageTile32 band;
    band.Resize(200, 10);
    band.SetPixel(3, 3, 0xff000000u);
    band.SetPixel(4, 3, 0x80ffffffu);
    band.SetPixel(5, 3, 0x80000000u);
    CImageTile8 ink;
    ink.Resize(200, 300);
    TBltInfo8 info;
    info.op = BltOp::ToInk;
    // Ink is darkness weighted by alpha: opaque black gives 255, black at alpha 0x80 gives 128,
    // and white gives 0 whatever its alpha of 0x80. The band lands at row 256, so its row 3 is
    // read back at 259 and the first tile stays absent.
    ASSERT_TRUE(ink.BltTile32All(info, 0, 256, band));
    EXPECT_EQ(ink.GetPixel(3, 259), 255);
    EXPECT_EQ(ink.GetPixel(4, 259), 0);
    EXPECT_EQ(ink.GetPixel(5, 259), 128);
    EXPECT_EQ(ink.FindTile(0, 0), nullptr);
}

} // namespace
} // namespace kiln

namespace kiln {
namespace {

// The tiled 8-bit image onto a plain one: absent tiles read as zeros under
// a copy, are left alone under an op that skips empty sources, and the
// dirty rectangle restarts with the rows written.
TEST(CImageTileCompose, BltToImage8CopiesAndBlendsRows)
{
    CImageTile8 source;
    Scatter(source, 5);
    CImage8 start(260, 320);
    for (int32_t y = 0; y < start.height; ++y)
        for (int32_t x = 0; x < start.width; ++x)
            start.SetPixel(x, y, static_cast<uint8_t>(x * 3 + y));
    // Builds the expected image one row at a time, reading the source through GetPixel and
    // blending each row with the plain BltRect. It starts from a fresh copy of start on each call,
    // so got must be reset to start before each comparison too.
    const auto reference = [&](const TBltInfo8& info, int32_t dx, int32_t dy) {
        CImage8 want = start;
        for (int32_t y = 0; y < source.Height(); ++y) {
            CImage8 row(source.Width(), 1);
            for (int32_t x = 0; x < source.Width(); ++x)
                row.SetPixel(x, 0, source.GetPixel(x, y));
            // A copy has to write the zeros of rows without tiles; other ops pass over such rows.
            if (info.op == BltOp::Copy || source.RowHasTiles(0, y, source.Width()))
                want.BltRect(&info, dx, dy + y, row, 0, 0, row.width, 1);
        }
        return want;
    };
    CImage8 got = start;
    GetBltDirtyRect()->Set(0, 0, 1, 1);
    ASSERT_TRUE(source.CopyToImage8(got, -7, 40));
    EXPECT_TRUE(test::SamePixels(got, reference(TBltInfo8 {}, -7, 40)));
    EXPECT_FALSE(GetBltDirtyRect()->Contains(0, 0));
    EXPECT_TRUE(GetBltDirtyRect()->Contains(0, 40));

    TBltInfo8 add;
    add.op = BltOp::AddConst;
    add.opacity = 170;
    got = start;
    ASSERT_TRUE(source.BltToImage8(add, got, 11, -30));
    EXPECT_TRUE(test::SamePixels(got, reference(add, 11, -30)));
    // An x of 260 is the target's width, so nothing is left to copy.
    EXPECT_FALSE(source.CopyToImage8(got, 260, 0));
}

} // namespace
} // namespace kiln
