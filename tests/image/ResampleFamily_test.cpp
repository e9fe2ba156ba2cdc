// The resampler family: tiled-to-tiled of every depth, tiled-to-plain
// (32-bit, 8-bit, 1-bit coverage) and the plain 32-bit member share one
// kernel, so each rule is checked on the members where it can go wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ResampleKernel.h"
#include "util/PixelTypes.h"

namespace kiln {
namespace {

constexpr int kNearest = 0, kArea = 1, kUnknown = 2;

template <class Tile> void Paint(Tile& tile, int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& f)
{
    tile.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            tile.SetPixel(x, y, static_cast<typename Tile::Pixel>(f(x, y)));
}

// Distinct, partly transparent 32-bit pixels; distinct non-zero 8-bit ones.
uint32_t Colour(int32_t x, int32_t y)
{
    return static_cast<uint32_t>(40 + 30 * x + y) << 24 | static_cast<uint32_t>(x * 17) << 16
        | static_cast<uint32_t>(y * 23) << 8 | 7u;
}
uint32_t Value(int32_t x, int32_t y)
{
    return static_cast<uint32_t>(1 + 13 * x + 50 * y);
}

template <class Tile> std::vector<uint32_t> TilePixels(const Tile& t)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < t.Height(); ++y)
        for (int32_t x = 0; x < t.Width(); ++x)
            out.push_back(t.GetPixel(x, y));
    return out;
}
template <class Image> std::vector<uint32_t> ImagePixels(const Image& image)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            out.push_back(image.GetPixel(x, y));
    return out;
}

TEST(Resample, AreaAverageAtEqualSizeIsExactForEveryMember)
{
    // The second column and row of each area weigh 0.
    CImageTile32 tiles32;
    CImageTile8 tiles8;
    Paint(tiles32, 5, 4, Colour);
    Paint(tiles8, 5, 4, Value);
    CImage32 plain32(5, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            plain32.SetPixel(x, y, Colour(x, y));

    CImageTile32 toTiles32;
    toTiles32.Resize(5, 4);
    ASSERT_TRUE(toTiles32.StretchFromRect(tiles32, 0, 0, 5, 4, kArea, nullptr));
    EXPECT_EQ(TilePixels(toTiles32), TilePixels(tiles32));
    CImageTile8 toTiles8;
    toTiles8.Resize(5, 4);
    ASSERT_TRUE(toTiles8.StretchFromRect(tiles8, 0, 0, 5, 4, kArea, nullptr));
    EXPECT_EQ(TilePixels(toTiles8), TilePixels(tiles8));
    CImage32 toImage32(5, 4);
    ASSERT_TRUE(toImage32.StretchFromTilesRect(tiles32, 0, 0, 5, 4, kArea, nullptr));
    EXPECT_EQ(ImagePixels(toImage32), TilePixels(tiles32));
    CImage8 toImage8(5, 4);
    ASSERT_TRUE(toImage8.StretchFromTilesRect(tiles8, 0, 0, 5, 4, kArea, nullptr));
    EXPECT_EQ(ImagePixels(toImage8), TilePixels(tiles8));
    CImage32 fromPlain(5, 4);
    ASSERT_TRUE(fromPlain.StretchFrom(plain32, kArea, nullptr));
    EXPECT_EQ(ImagePixels(fromPlain), ImagePixels(plain32));
}

// A tile reader hands the area average whole runs of a row; the averages
// equal reading pixel by pixel: source sides past a tile, an absent tile,
// partial and zero alpha, reductions by several factors and rectangles
// that start inside the destination.
TEST(Resample, RowRunsGiveThePixelByPixelAverages)
{
    CImageTile32 tiles32;
    CImageTile8 tiles8;
    const auto colour = [](int32_t x, int32_t y) {
        return static_cast<uint32_t>((x * 7 + y * 3) % 256) << 24 | static_cast<uint32_t>(x * 0x010305 + y * 11);
    };
    Paint(tiles32, 300, 290, colour);
    Paint(tiles8, 300, 290, [](int32_t x, int32_t y) { return static_cast<uint32_t>((x * 5 + y * 9) & 255); });
    tiles32.FreeTile(1, 1);
    tiles8.FreeTile(1, 0);
    const struct {
        int32_t width, height;
    } sizes[] = { { 50, 48 }, { 37, 100 }, { 150, 145 }, { 299, 289 }, { 7, 3 } };
    for (const auto& size : sizes) {
        for (const NRECT& area : { NRECT(0, 0, size.width, size.height), NRECT(3, 1, 20, 11) }) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " from " << area.x);
            resample::Plan plan;
            ASSERT_TRUE(resample::MakePlan(
                300, 290, size.width, size.height, area.x, area.y, area.width, area.height, kArea, plan));
            const auto both = [&plan, &size](const auto& tiles, auto sums) {
                using Sums = decltype(sums);
                const resample::TileReader<std::remove_cvref_t<decltype(tiles)>> runs(tiles);
                const auto onePixel = [&runs](int64_t u, int64_t v) { return runs(u, v); };
                std::vector<uint32_t> a(size_t(size.width) * size.height), b(a.size());
                resample::Run<Sums>(
                    plan, runs, [&a, &size](int64_t j, int64_t i, auto p) { a[i * size.width + j] = p; }, nullptr);
                resample::Run<Sums>(
                    plan, onePixel, [&b, &size](int64_t j, int64_t i, auto p) { b[i * size.width + j] = p; }, nullptr);
                EXPECT_EQ(a, b);
            };
            both(tiles32, resample::Sums32 {});
            both(tiles8, resample::Sums8 {});
        }
    }
}

TEST(Resample, HalvingAveragesExactTwoByTwoBlocks)
{
    CImageTile8 source;
    Paint(source, 4, 4, Value);
    CImage8 dest(2, 2);
    ASSERT_TRUE(dest.ScaleRectFromTiles(source, 0, 0, 2, 2, kArea, nullptr));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) {
            const uint32_t sum
                = Value(2 * x, 2 * y) + Value(2 * x + 1, 2 * y) + Value(2 * x, 2 * y + 1) + Value(2 * x + 1, 2 * y + 1);
            EXPECT_EQ(dest.GetPixel(x, y), sum / 4) << x << "," << y;
        }

    // Opaque 32-bit: each channel the truncated mean of its block.
    CImageTile32 colour;
    Paint(colour, 2, 2, [](int32_t x, int32_t y) { return 0xff000000u | static_cast<uint32_t>(10 + 3 * x + 7 * y); });
    CImageTile32 half;
    half.Resize(1, 1);
    ASSERT_TRUE(half.ScaleRectFrom(colour, 0, 0, 1, 1, kArea, nullptr));
    EXPECT_EQ(half.GetPixel(0, 0), 0xff000000u | (10 + 13 + 17 + 20) / 4);
}

TEST(Resample, EnlargingAveragesBelowTwiceAndTakesNearestFromTwice)
{
    CImageTile8 source;
    Paint(source, 2, 1, [](int32_t x, int32_t) { return x == 0 ? 0u : 255u; });
    // x 1.5: the middle pixel straddles both source pixels.
    CImage8 wider(3, 1);
    ASSERT_TRUE(wider.ScaleRectFromTiles(source, 0, 0, 3, 1, kArea, nullptr));
    EXPECT_EQ(wider.GetPixel(0, 0), 0);
    EXPECT_GT(wider.GetPixel(1, 0), 0);
    EXPECT_LT(wider.GetPixel(1, 0), 255);
    // x 2 and more: kinds 1 and 3 work as nearest, no mixed pixel.
    for (int kind : { kNearest, kArea, 3 }) {
        CImage8 twice(4, 1);
        ASSERT_TRUE(twice.ScaleRectFromTiles(source, 0, 0, 4, 1, kind, nullptr));
        EXPECT_EQ(ImagePixels(twice), (std::vector<uint32_t> { 0, 0, 255, 255 })) << kind;
    }
}

TEST(Resample, UnknownKindDrawsNothing)
{
    CImageTile32 source;
    Paint(source, 8, 8, Colour);
    CImageTile32 tiles;
    tiles.Resize(4, 4);
    ASSERT_TRUE(tiles.ScaleRectFrom(source, 0, 0, 4, 4, kUnknown, nullptr));
    EXPECT_EQ(tiles.CountTiles(), 0);
    CImage32 image(4, 4);
    image.Fill(0x01020304u);
    ASSERT_TRUE(image.ScaleRectFromTiles(source, 0, 0, 4, 4, kUnknown, nullptr));
    EXPECT_TRUE(image.IsUniformValue(0x01020304u));
}

TEST(Resample, HalfTransparentRedStaysRed)
{
    // Transparent pixels add coverage, not darkness.
    CImageTile32 source;
    Paint(source, 2, 2, [](int32_t x, int32_t) { return x == 0 ? 0xffff0000u : 0u; });
    CImageTile32 tiles;
    tiles.Resize(1, 1);
    ASSERT_TRUE(tiles.ScaleRectFrom(source, 0, 0, 1, 1, kArea, nullptr));
    CImage32 image(1, 1);
    ASSERT_TRUE(image.ScaleRectFromTiles(source, 0, 0, 1, 1, kArea, nullptr));
    for (uint32_t p : { tiles.GetPixel(0, 0), image.GetPixel(0, 0) }) {
        EXPECT_EQ(p & 0x00ffffffu, 0x00ff0000u);
        EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
    }
}

TEST(Resample, DestinationRectangleIsClippedAndANegativeStartShortensIt)
{
    CImageTile8 source;
    Paint(source, 8, 1, [](int32_t, int32_t) { return 9u; });
    CImageTile8 dest;
    dest.Resize(8, 1);
    ASSERT_TRUE(dest.ScaleRectFrom(source, -2, 0, 4, 1, kArea, nullptr));
    EXPECT_EQ(TilePixels(dest), (std::vector<uint32_t> { 9, 9, 0, 0, 0, 0, 0, 0 }));
    ASSERT_TRUE(dest.ScaleRectFrom(source, 6, 0, 10, 1, kNearest, nullptr));
    EXPECT_EQ(TilePixels(dest), (std::vector<uint32_t> { 9, 9, 0, 0, 0, 0, 9, 9 }));
    EXPECT_FALSE(dest.ScaleRectFrom(source, -4, 0, 4, 1, kArea, nullptr));
}

TEST(Resample, AbsentSourceTilesCreateNoDestinationTiles)
{
    CImageTile32 source;
    source.Resize(600, 300);
    source.SetPixel(550, 10, 0xff00ff00u); // one tile, outside the stretched rectangle
    CImageTile32 dest;
    dest.Resize(300, 150);
    ASSERT_TRUE(dest.StretchFromRect(source, 0, 0, 384, 300, kArea, nullptr));
    EXPECT_EQ(dest.CountTiles(), 0);
    ASSERT_TRUE(dest.StretchFromRect(source, 0, 0, 600, 300, kArea, nullptr));
    EXPECT_EQ(dest.CountTiles(), 1);
    EXPECT_NE(dest.GetPixel(275, 5), 0u);
}

TEST(Resample, BitsIntoEightBitsGiveTheCoveredFraction)
{
    // Block (0, 0) has 3 of 4 bits set, block (1, 0) all 4, block (0, 1) 1.
    CImageTile1 bits;
    bits.Resize(4, 4);
    for (auto [x, y] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 2, 0 }, { 3, 0 }, { 2, 1 }, { 3, 1 }, { 1, 3 } })
        bits.SetPixel(x, y, 1);
    CImage8 coverage(2, 2);
    ASSERT_TRUE(coverage.StretchFromBitTilesRect(bits, 0, 0, 4, 4, kArea, nullptr));
    EXPECT_EQ(ImagePixels(coverage), (std::vector<uint32_t> { 191, 255, 63, 0 }));
    // Nearest (any kind when enlarging by 2): a set bit is 255.
    CImage8 big(8, 8);
    ASSERT_TRUE(big.ScaleRectFromBitTiles(bits, 0, 0, 8, 8, kArea, nullptr));
    EXPECT_EQ(big.GetPixel(0, 0), 255);
    EXPECT_EQ(big.GetPixel(2, 2), 0);
}

TEST(Resample, BitsIntoBitsAreNeverAveraged)
{
    CImageTile1 bits;
    Paint(bits, 4, 1, [](int32_t x, int32_t) { return x == 1 ? 0u : 1u; });
    CImageTile1 half;
    half.Resize(2, 1);
    ASSERT_TRUE(half.StretchFromRect(bits, 0, 0, 4, 1, kArea, nullptr));
    EXPECT_EQ(TilePixels(half), (std::vector<uint32_t> { 1, 1 }));
}

TEST(Resample, StretchRedrawsOnlyWhatTheSourceRectangleMapsOnto)
{
    CImageTile8 source;
    Paint(source, 100, 100, [](int32_t, int32_t) { return 200u; });
    CImage8 dest(10, 10);
    dest.Fill(1);
    // (50, 50, 10, 10) at a tenth: (5, 5) and one pixel more each way.
    ASSERT_TRUE(dest.StretchFromTilesRect(source, 50, 50, 10, 10, kArea, nullptr));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const bool inside = x >= 5 && x <= 6 && y >= 5 && y <= 6;
            ASSERT_EQ(dest.GetPixel(x, y), inside ? 200 : 1) << x << "," << y;
        }
}

TEST(Resample, EmptySourceDestinationOrRectangleDrawsNothing)
{
    CImageTile8 source, empty;
    Paint(source, 4, 4, Value);
    CImageTile8 dest;
    dest.Resize(4, 4);
    EXPECT_FALSE(dest.StretchFromRect(empty, 0, 0, 4, 4, kArea, nullptr));
    EXPECT_FALSE(dest.ScaleRectFrom(empty, 0, 0, 4, 4, kArea, nullptr));
    EXPECT_FALSE(dest.StretchFromRect(source, 0, 0, 0, 4, kArea, nullptr));
    EXPECT_FALSE(dest.StretchFromRect(source, 0, 0, 4, -1, kArea, nullptr));
    EXPECT_FALSE(empty.StretchFromRect(source, 0, 0, 4, 4, kArea, nullptr));
    EXPECT_EQ(dest.CountTiles(), 0);
    CImage8 image(4, 4);
    image.Fill(3);
    EXPECT_FALSE(image.StretchFromTilesRect(empty, 0, 0, 4, 4, kArea, nullptr));
    EXPECT_FALSE(image.StretchFromTilesRect(source, 0, 0, 0, 0, kArea, nullptr));
    EXPECT_TRUE(image.IsUniformValue(3));
    CImage32 image32(4, 4);
    CImageTile32 empty32;
    EXPECT_FALSE(image32.StretchFromTilesRect(empty32, 0, 0, 4, 4, kArea, nullptr));
}

TEST(Resample, WholePageIntoOnePixelDoesNotOverflowTheSums)
{
    // A million opaque white pixels: the colour sums pass 2^32.
    CImageTile32 white;
    white.Resize(1024, 1024);
    white.Fill(0xffffffffu);
    CImage32 one(1, 1);
    ASSERT_TRUE(one.StretchFromTilesRect(white, 0, 0, 1024, 1024, kArea, nullptr));
    EXPECT_EQ(one.GetPixel(0, 0), 0xffffffffu);
    CImageTile8 full;
    full.Resize(1024, 1024);
    full.Fill(255);
    CImage8 grey(1, 1);
    ASSERT_TRUE(grey.StretchFromTilesRect(full, 0, 0, 1024, 1024, kArea, nullptr));
    EXPECT_EQ(grey.GetPixel(0, 0), 255);
}

} // namespace
} // namespace kiln

namespace kiln {
namespace {

// A sparse layer: the thumbnail reads only the allocated tiles and writes 0
// where the source area holds none, which must give the very pixels a full
// read gives (the plain copy's, which has no tiles to skip), at every kind
// and scale, the edge pixels whose area touches a tile included.
TEST(Resample, SparseTiledSourcesGiveThePlainCopysPixels)
{
    CImageTile32 tiles;
    tiles.Resize(700, 450);
    CImage32 plain(700, 450);
    plain.Fill(0);
    for (const auto& [x0, y0] : { std::pair { 130, 0 }, std::pair { 512, 300 } })
        for (int32_t y = y0; y < y0 + 90; ++y)
            for (int32_t x = x0; x < x0 + 100; ++x) {
                tiles.SetPixel(x, y, Colour(x % 7, y % 5));
                plain.SetPixel(x, y, Colour(x % 7, y % 5));
            }
    ASSERT_EQ(tiles.CountTiles(), 3);
    const struct {
        int kind;
        int32_t w, h;
    } cases[] = { { kArea, 70, 37 }, { kArea, 256, 165 }, { kNearest, 90, 41 }, { 3, 111, 52 }, { kArea, 1500, 900 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.w << "x" << c.h);
        CImage32 fromTiles(c.w, c.h), fromPlain(c.w, c.h);
        fromTiles.Fill(0x12345678u); // every pixel must be written
        ASSERT_TRUE(fromTiles.ScaleRectFromTiles(tiles, 0, 0, c.w, c.h, c.kind, nullptr));
        ASSERT_TRUE(fromPlain.StretchFromRect(plain, 0, 0, c.w, c.h, c.kind, nullptr));
        EXPECT_EQ(ImagePixels(fromTiles), ImagePixels(fromPlain));
    }

    // 8-bit and 1-bit coverage skip the same way.
    CImageTile8 tiles8;
    tiles8.Resize(300, 260);
    CImageTile1 bits;
    bits.Resize(300, 260);
    for (int32_t y = 140; y < 180; ++y)
        for (int32_t x = 250; x < 300; ++x) {
            tiles8.SetPixel(x, y, static_cast<uint8_t>(Value(x % 3, y % 4)));
            bits.SetPixel(x, y, (x + y) % 3 != 0);
        }
    CImage8 from8(37, 29), fromBits(37, 29);
    from8.Fill(77);
    fromBits.Fill(77);
    ASSERT_TRUE(from8.ScaleRectFromTiles(tiles8, 0, 0, 37, 29, kArea, nullptr));
    ASSERT_TRUE(fromBits.ScaleRectFromBitTiles(bits, 0, 0, 37, 29, kArea, nullptr));
    for (int32_t y = 0; y < 29; ++y)
        for (int32_t x = 0; x < 37; ++x) {
            const bool inside = x * 300 / 37 + 9 >= 250 && y * 260 / 29 + 9 >= 140 && y * 260 / 29 < 180;
            if (!inside) {
                EXPECT_EQ(from8.GetPixel(x, y), 0) << x << "," << y;
                EXPECT_EQ(fromBits.GetPixel(x, y), 0) << x << "," << y;
            }
        }
    EXPECT_NE(from8.GetPixel(35, 18), 0);
    EXPECT_NE(fromBits.GetPixel(35, 18), 0);
}

// The tiled reader keeps the tile it found last; whatever order it is asked
// in, across tiles, absent ones, the edge tiles' part beyond the image and
// outside, it gives what GetPixel gives.
template <class Tiles> void ExpectReaderMatchesGetPixel(Tiles& tiles)
{
    tiles.Resize(300, 260);
    for (int32_t y = 0; y < 260; y += 3)
        for (int32_t x = (y / 128) * 128; x < 300; x += 2)
            tiles.SetPixel(x, y, static_cast<typename Tiles::Pixel>(0x5A000000u + x * 31 + y + 1));
    // Pixels beyond the width inside an edge tile, which no read may see.
    tiles.GetTile(2, 0)->Data()[5 * Tiles::kPieceCells + 46] = 99; // x = 302
    const resample::TileReader<Tiles> read(tiles);
    for (int pass = 0; pass < 2; ++pass)
        for (int64_t v = -3; v < 264; v += 1 + pass * 6)
            for (int64_t u = pass ? 303 : -3; pass ? u >= -3 : u < 304; u += pass ? -5 : 1)
                ASSERT_EQ(read(u, v), tiles.GetPixel(static_cast<int32_t>(u), static_cast<int32_t>(v)))
                    << u << "," << v;
}

TEST(Resample, TileReaderReadsWhatGetPixelReads)
{
    CImageTile32 tiles32;
    ExpectReaderMatchesGetPixel(tiles32);
    CImageTile8 tiles8;
    ExpectReaderMatchesGetPixel(tiles8);
}

} // namespace
} // namespace kiln
