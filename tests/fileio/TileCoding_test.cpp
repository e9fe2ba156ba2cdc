#include "fileio/TileCoding.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "fileio/CDecodeBudget.h"
#include "fileio/DocumentParts.h"
#include "fileio/DocumentXml.h"
#include "fileio/StreamBuilder.h"
#include "image/AllocationLimit.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "support/ImageCompare.h"
#include "util/CBitStream.h"
#include "util/CPackerEncode.h"
#include "util/Compression.h"
#include "util/TPackerHeader.h"
#include "util/TaskPool.h"

namespace kiln {
namespace {

using test::StreamBuilder;
using test::Zlib;

std::string Bytes(const CBitStream& s)
{
    return std::string(reinterpret_cast<const char*>(s.GetData()), size_t(s.GetLength()));
}

int32_t IntAt(const std::string& b, size_t offset)
{
    int32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

// A value that differs from pixel to pixel and is never 0 in the bits each
// depth keeps (alpha included, so 32-bit tiles are not empty).
template <class Tile> typename Tile::Pixel Ink(int32_t x, int32_t y)
{
    if constexpr (Tile::kIs32)
        return 0xFF000000u | uint32_t(x * 7 + y * 13);
    else if constexpr (Tile::kIs8)
        return uint8_t(1 + (x * 3 + y) % 255);
    else
        return uint8_t((x + y) % 3 != 0);
}

template <class Tile> class TileCodingTest : public ::testing::Test {
};
using Depths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(TileCodingTest, Depths);

TYPED_TEST(TileCodingTest, EmptyImageCodesToFourZeroBytesAndBack)
{
    TypeParam image;
    image.Resize(300, 200);
    CBitStream s(1024);
    EXPECT_TRUE(EncodeTiles(image, s));
    EXPECT_EQ(Bytes(s), std::string(4, '\0'));

    TypeParam back;
    back.Resize(300, 200);
    EXPECT_TRUE(DecodeTiles(back, s.GetData(), s.GetLength()));
    EXPECT_FALSE(back.HasAnyTile());
}

TYPED_TEST(TileCodingTest, TilesAndRowsRoundTripEveryPixel)
{
    TypeParam image;
    image.Resize(300, 200);
    for (int32_t y = 130; y < 200; y += 3)
        for (int32_t x = 0; x < 300; x += 5)
            image.SetPixel(x, y, Ink<TypeParam>(x, y));
    image.SetPixel(5, 5, Ink<TypeParam>(1, 1));

    CBitStream tiles(1024), rows(1024);
    ASSERT_TRUE(EncodeTiles(image, tiles));
    ASSERT_TRUE(EncodeRows(image, rows));
    TypeParam fromTiles, fromRows;
    fromTiles.Resize(300, 200);
    fromRows.Resize(300, 200);
    EXPECT_TRUE(DecodeTiles(fromTiles, tiles.GetData(), tiles.GetLength()));
    EXPECT_TRUE(DecodeRows(fromRows, rows.GetData(), rows.GetLength()));
    EXPECT_TRUE(test::SamePixels(fromTiles, image));
    EXPECT_TRUE(test::SamePixels(fromRows, image));
    EXPECT_EQ(fromTiles.CountTiles(), image.CountTiles());
    EXPECT_EQ(fromRows.CountTiles(), image.CountTiles());
}

TEST(TileCoding, OneTileOf300x200LaysItsEntryOutAsTheFileDoes)
{
    CImageTile32 image;
    image.Resize(300, 200);
    image.SetPixel(260, 130, 0xFF112233u);
    CBitStream s(1024);
    ASSERT_TRUE(EncodeTiles(image, s));
    const std::string b = Bytes(s);
    ASSERT_GE(b.size(), 24u);
    EXPECT_EQ(IntAt(b, 0), 1);
    EXPECT_EQ(IntAt(b, 4), 128);
    EXPECT_EQ(IntAt(b, 8), 2);
    EXPECT_EQ(IntAt(b, 12), 1);
    EXPECT_EQ(IntAt(b, 16), 0);
    const int32_t len = IntAt(b, 20);
    EXPECT_EQ(b.size(), size_t(24 + (len + 3) / 4 * 4));
    EXPECT_EQ(b.size() % 4, 0u);
    // The data at offset 24 is a zlib stream of the tile's whole memory.
    std::string raw(65536, '\0');
    uLongf rawLen = raw.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLen, s.GetData() + 24, uLong(len)), Z_OK);
    EXPECT_EQ(rawLen, 65536u);
    EXPECT_EQ(IntAt(raw, ((130 - 128) * 128 + (260 - 256)) * 4), int32_t(0xFF112233u));
}

struct RowSizeCase {
    int bits;
    int32_t width;
    int32_t rowBytes;
};

TEST(TileCoding, RowsSpanTheWidthRoundedUpTo64Pixels)
{
    for (const RowSizeCase& c : { RowSizeCase { 8, 100, 128 }, RowSizeCase { 1, 100, 16 }, RowSizeCase { 32, 64, 256 },
             RowSizeCase { 32, 65, 512 }, RowSizeCase { 1, 1, 8 }, RowSizeCase { 8, 0, 0 } })
        EXPECT_EQ(RowCodingBytes(c.width, c.bits), c.rowBytes) << c.bits << " bits, " << c.width;

    CImageTile8 image;
    image.Resize(100, 10);
    image.SetPixel(99, 2, 7);
    CBitStream s(1024);
    ASSERT_TRUE(EncodeRows(image, s));
    // Every row of the allocated tile, y then 128 bytes.
    ASSERT_EQ(s.GetLength(), 10 * (4 + 128));
    const std::string b = Bytes(s);
    EXPECT_EQ(IntAt(b, 2 * 132), 2);
    EXPECT_EQ(uint8_t(b[2 * 132 + 4 + 99]), 7);
}

TEST(TileCoding, RowsCarryZerosBeyondTheWidthWhateverTheEdgeTileHolds)
{
    CImageTile8 image;
    image.Resize(100, 2);
    image.Fill(9); // also the tile memory past the width
    CBitStream s(1024);
    ASSERT_TRUE(EncodeRows(image, s));
    const std::string b = Bytes(s);
    ASSERT_EQ(b.size(), 2u * (4 + 128));
    EXPECT_EQ(uint8_t(b[4 + 99]), 9);
    EXPECT_EQ(b.substr(4 + 100, 28), std::string(28, '\0'));

    CImageTile1 bits;
    bits.Resize(13, 1);
    bits.Fill(1);
    CBitStream s1(1024);
    ASSERT_TRUE(EncodeRows(bits, s1));
    const std::string b1 = Bytes(s1);
    ASSERT_EQ(b1.size(), 4u + 8);
    EXPECT_EQ(uint8_t(b1[4]), 0xFF);
    EXPECT_EQ(uint8_t(b1[5]), 0x1F);
    EXPECT_EQ(b1.substr(6), std::string(6, '\0'));
}

TEST(TileCoding, HandWrittenTileStreamDecodes)
{
    std::string tile(16384, '\0');
    tile[3 * 128 + 5] = char(200);
    const std::string z = Zlib(tile);
    StreamBuilder b;
    b.Int(2).Int(128).Int(1).Int(0).Int(0).Int(int32_t(z.size())).Bytes(z).Pad();
    b.Int(0).Int(1).Int(1).Int(3).Bytes("abc").Pad(); // coding 1: an empty tile, data skipped
    CImageTile8 image;
    image.Resize(200, 200);
    EXPECT_TRUE(DecodeTiles(image, b.Data(), b.Length()));
    EXPECT_EQ(image.GetPixel(128 + 5, 3), 200);
    EXPECT_EQ(image.CountTiles(), 2);
    ASSERT_NE(image.FindTile(0, 1), nullptr);
    EXPECT_TRUE(image.FindTile(0, 1)->IsClear());
}

// Each damaged stream stops the decoder with false, never reading past the
// stream's end (the sanitizer run sees that); tiles decoded before stay.
TEST(TileCoding, DamagedTileStreamsFail)
{
    const std::string z = Zlib(std::string(16384, '\1'));
    const int32_t zl = int32_t(z.size());
    const auto good = [&](StreamBuilder& b) -> StreamBuilder& { return b.Int(0).Int(0).Int(0).Int(zl).Bytes(z).Pad(); };
    struct Case {
        const char* what;
        StreamBuilder stream;
    };
    std::vector<Case> cases;
    cases.push_back({ "short count", StreamBuilder().Bytes("\1\0") });
    cases.push_back({ "negative count", StreamBuilder().Int(-1).Int(128) });
    cases.push_back({ "no tile size", StreamBuilder().Int(1) });
    {
        // A whole, good entry after it: only the size itself is wrong.
        StreamBuilder b;
        b.Int(1).Int(64);
        good(b);
        cases.push_back({ "tile size 64", b });
    }
    cases.push_back({ "entry head cut", StreamBuilder().Int(1).Int(128).Int(0).Int(0) });
    cases.push_back(
        { "column off the grid", StreamBuilder().Int(1).Int(128).Int(2).Int(0).Int(0).Int(zl).Bytes(z).Pad() });
    cases.push_back({ "negative row", StreamBuilder().Int(1).Int(128).Int(0).Int(-1).Int(0).Int(zl).Bytes(z).Pad() });
    cases.push_back(
        { "length past the end", StreamBuilder().Int(1).Int(128).Int(0).Int(0).Int(0).Int(zl + 1).Bytes(z) });
    cases.push_back({ "negative length", StreamBuilder().Int(1).Int(128).Int(0).Int(0).Int(0).Int(-4) });
    cases.push_back({ "broken zlib", StreamBuilder().Int(1).Int(128).Int(0).Int(0).Int(0).Int(4).Bytes("abcd") });
    cases.push_back({ "tile too big",
        StreamBuilder()
            .Int(1)
            .Int(128)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(int32_t(Zlib(std::string(16385, '\1')).size()))
            .Bytes(Zlib(std::string(16385, '\1')))
            .Pad() });
    {
        StreamBuilder b;
        b.Int(3).Int(128);
        good(b);
        cases.push_back({ "count beyond the entries", b });
    }
    for (const Case& c : cases) {
        CImageTile8 image;
        image.Resize(200, 100);
        EXPECT_FALSE(DecodeTiles(image, c.stream.Data(), c.stream.Length())) << c.what;
    }
    // The entry before the bad one stays.
    StreamBuilder b;
    b.Int(2).Int(128);
    good(b).Int(9).Int(9).Int(0).Int(0);
    CImageTile8 image;
    image.Resize(200, 100);
    EXPECT_FALSE(DecodeTiles(image, b.Data(), b.Length()));
    EXPECT_EQ(image.GetPixel(10, 10), 1);
}

// Entries of coding 1 and length 0 make a tile each out of 16 bytes; the
// budget pays for every tile before it is made, data or not.
TEST(TileCoding, EveryTileADecoderMakesIsTakenFromTheBudgetFirst)
{
    const std::string z = Zlib(std::string(16384, '\3'));
    StreamBuilder tiles;
    tiles.Int(4).Int(128);
    tiles.Int(0).Int(0).Int(1).Int(0); // no data: a zero-filled tile
    tiles.Int(1).Int(0).Int(0).Int(int32_t(z.size())).Bytes(z).Pad();
    tiles.Int(1).Int(0).Int(1).Int(0); // the same tile again costs nothing
    tiles.Int(0).Int(1).Int(1).Int(0);
    constexpr int64_t kTile8 = 16384;
    const struct {
        int64_t budget;
        bool whole;
        int32_t tilesMade;
        int64_t left;
    } cases[] = {
        { 3 * kTile8 + 5, true, 3, 5 },
        { 3 * kTile8 - 1, false, 2, kTile8 - 1 },
        { kTile8 - 1, false, 0, kTile8 - 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        CImageTile8 image;
        image.Resize(300, 200);
        CDecodeBudget budget(c.budget);
        EXPECT_EQ(DecodeTiles(image, tiles.Data(), tiles.Length(), &budget), c.whole);
        EXPECT_EQ(image.CountTiles(), c.tilesMade);
        EXPECT_EQ(budget.Left(), c.left);
        EXPECT_EQ(budget.Exceeded(), !c.whole);
    }

    // Rows pay for the tiles their non-zero pixels create, once each.
    StreamBuilder rows;
    std::string row(4 * 320, '\0');
    row[4 * 300 + 3] = 1; // alpha in the third tile
    rows.Int(7).Bytes(row).Int(8).Bytes(row);
    row[3] = 1; // and in the first
    rows.Int(130).Bytes(row);
    constexpr int64_t kTile32 = 65536;
    for (const int64_t budgetBytes : { 3 * kTile32, 3 * kTile32 - 1 }) {
        CImageTile32 image;
        image.Resize(301, 200);
        CDecodeBudget budget(budgetBytes);
        const bool whole = budgetBytes == 3 * kTile32;
        EXPECT_EQ(DecodeRows(image, rows.Data(), rows.Length(), &budget), whole);
        EXPECT_EQ(budget.Left(), whole ? 0 : kTile32 - 1);
    }
}

TEST(TileCoding, RowDecodingCutShortKeepsTheRowsBeforeAndTheirTiles)
{
    CImageTile8 image;
    image.Resize(100, 300);
    StreamBuilder b;
    std::string row(128, '\0');
    row[1] = 5;
    b.Int(0).Bytes(row);
    b.Int(200).Bytes(std::string(128, '\0')); // zeros into an absent tile: nothing made
    b.Int(1).Bytes(std::string(127, '\0')); // one byte short
    EXPECT_FALSE(DecodeRows(image, b.Data(), b.Length()));
    EXPECT_EQ(image.GetPixel(1, 0), 5);
    EXPECT_EQ(image.CountTiles(), 1);

    // A tile that ends up all zero is kept after a failure, freed after a success.
    CImageTile8 zeroed;
    zeroed.Resize(100, 300);
    zeroed.SetPixel(3, 3, 1);
    StreamBuilder z;
    z.Int(3).Bytes(std::string(128, '\0'));
    StreamBuilder cut = z;
    cut.Int(4);
    EXPECT_FALSE(DecodeRows(zeroed, cut.Data(), cut.Length()));
    EXPECT_EQ(zeroed.CountTiles(), 1);
    EXPECT_TRUE(DecodeRows(zeroed, z.Data(), z.Length()));
    EXPECT_EQ(zeroed.CountTiles(), 0);
}

TEST(TileCoding, RowDecodingFreesOneBitTilesLeftClearAndSkipsRowsOffTheImage)
{
    CImageTile1 image;
    image.Resize(100, 300);
    image.SetPixel(0, 0, 1);
    image.SetPixel(0, 140, 1);
    StreamBuilder b;
    std::string set(16, '\0');
    set[0] = char(0x81);
    b.Int(0).Bytes(std::string(16, '\0')); // clears the only set pixel of tile row 0
    b.Int(-1).Bytes(set).Int(300).Bytes(set).Int(INT32_MAX).Bytes(set); // off the image
    b.Int(150).Bytes(set);
    EXPECT_TRUE(DecodeRows(image, b.Data(), b.Length()));
    EXPECT_EQ(image.FindTile(0, 0), nullptr);
    EXPECT_EQ(image.GetPixel(0, 150), 1);
    EXPECT_EQ(image.GetPixel(7, 150), 1);
    EXPECT_EQ(image.CountTiles(), 2 - 1);
}

TEST(TileCoding, RowBytesBeyondTheWidthNeverReachTheImage)
{
    CImageTile8 image;
    image.Resize(100, 1);
    StreamBuilder b;
    b.Int(0).Bytes(std::string(100, '\0') + std::string(28, '\7'));
    EXPECT_TRUE(DecodeRows(image, b.Data(), b.Length()));
    EXPECT_FALSE(image.HasAnyTile());
}

// The coding on a pool of threads against the coding on one thread: the
// same bytes written, and the same image, result and budget read back, for
// whole pages and for damaged streams alike.

// Every tile position as "-" (absent) or the tile's bytes.
template <class Tiles> std::vector<std::string> Dump(const Tiles& image)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            const auto* tile = image.FindTile(c, r);
            out.push_back(tile ? std::string(reinterpret_cast<const char*>(tile->Data()),
                              size_t { Tiles::kPieceBytes } * Tiles::kTileSide)
                               : "-");
        }
    }
    return out;
}

// A page of the depth: every `every`-th tile position inked with a pattern
// that varies by tile, one tile uniform, the rest absent.
template <class Tiles> void Paint(Tiles& image, int32_t width, int32_t height, int32_t every)
{
    image.Resize(width, height);
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            const int32_t n = c + r * image.TilesAcross();
            if (n % every != 0)
                continue;
            for (int32_t y = r * 128; y < std::min(height, r * 128 + 128); ++y)
                for (int32_t x = c * 128 + n % 3; x < std::min(width, c * 128 + 128); x += 1 + n % 4) {
                    if constexpr (Tiles::kIs32)
                        image.SetPixel(x, y, 0x80000000u | uint32_t(x * 31 + y * n));
                    else if constexpr (Tiles::kIs8)
                        image.SetPixel(x, y, uint8_t(1 + (x + y * n) % 250));
                    else
                        image.SetPixel(x, y, uint8_t((x * n + y) % 3 == 0));
                }
        }
    }
}

template <class Tiles> class TileCodingPool : public ::testing::Test {
};
TYPED_TEST_SUITE(TileCodingPool, Depths);

TYPED_TEST(TileCodingPool, PagesCodeToTheSameBytesAndBackOnAnyThreadCount)
{
    const struct {
        int32_t width, height, every;
    } pages[] = { { 1000, 700, 1 }, { 3000, 1000, 3 }, { 129, 1, 1 }, { 5, 5, 1 }, { 2000, 500, 1000 } };
    CTaskPool one(1), four(4), all(0);
    for (const auto& p : pages) {
        SCOPED_TRACE(testing::Message() << p.width << " x " << p.height << " every " << p.every);
        TypeParam page;
        Paint(page, p.width, p.height, p.every);
        CBitStream serial(1024), pooled(1024), everyCore(1024), single(1024);
        ASSERT_TRUE(EncodeTiles(page, serial));
        ASSERT_TRUE(EncodeTiles(page, pooled, &four));
        ASSERT_TRUE(EncodeTiles(page, everyCore, &all));
        ASSERT_TRUE(EncodeTiles(page, single, &one));
        EXPECT_EQ(Bytes(pooled), Bytes(serial));
        EXPECT_EQ(Bytes(everyCore), Bytes(serial));
        EXPECT_EQ(Bytes(single), Bytes(serial));

        TypeParam back;
        back.Resize(p.width, p.height);
        CDecodeBudget budget(int64_t(1) << 40);
        ASSERT_TRUE(DecodeTiles(back, serial.GetData(), serial.GetLength(), &budget, &four));
        EXPECT_EQ(Dump(back), Dump(page));
    }
}

// Five tiles of an 8-bit 640 x 256 image, the entry at `bad` (0-based)
// spoilt in the given way.
std::string Stream(int bad, const std::string& how)
{
    StreamBuilder b;
    const int32_t count = how == "count short" ? 7 : 5;
    b.Int(count).Int(128);
    for (int32_t i = 0; i < 5; ++i) {
        std::string tile(16384, '\0');
        for (size_t k = 0; k < tile.size(); k += size_t(3 + i))
            tile[k] = char(1 + i * 40 + int(k % 7));
        std::string z = Zlib(tile);
        int32_t column = i, row = i % 2;
        int32_t coding = 0;
        if (i == bad) {
            if (how == "broken zlib")
                z[z.size() / 2] = char(z[z.size() / 2] ^ 0x5A), z[2] = char(0xFF);
            else if (how == "off the grid")
                column = 9;
            else if (how == "same tile twice")
                column = 0, row = 0;
            else if (how == "coding 1")
                coding = 1;
            else if (how == "cut") {
                b.Int(column).Int(row).Int(0).Int(int32_t(z.size())).Bytes(z.substr(0, 10));
                break;
            }
        }
        b.Int(column).Int(row).Int(coding).Int(int32_t(z.size())).Bytes(z).Pad();
    }
    return b.Str();
}

// The ways an entry is spoilt.
const std::string kHows[]
    = { "none", "broken zlib", "off the grid", "same tile twice", "coding 1", "cut", "count short" };

// One thread and four threads leave the same tiles, result and budget,
// whichever entry fails and however; streams the pool cannot take apart
// (a tile named twice, tiles already there) are decoded on one thread.
TEST(TileCodingPool, DamagedStreamsEndAsOnOneThread)
{
    constexpr int64_t kTile = 16384;
    const int64_t budgets[] = { int64_t(1) << 30, 5 * kTile, 3 * kTile + 100, kTile - 1 };
    CTaskPool four(4);
    for (const std::string& how : kHows) {
        for (int bad = 0; bad < 5; ++bad) {
            const std::string stream = Stream(bad, how);
            const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
            for (bool preset : { false, true }) {
                for (int64_t budgetBytes : budgets) {
                    SCOPED_TRACE(testing::Message() << how << ", entry " << bad << ", budget " << budgetBytes
                                                    << (preset ? ", a tile already there" : ""));
                    CImageTile8 a, b;
                    a.Resize(640, 256);
                    b.Resize(640, 256);
                    if (preset) {
                        a.SetPixel(300, 10, 77);
                        b.SetPixel(300, 10, 77);
                    }
                    CDecodeBudget budgetA(budgetBytes), budgetB(budgetBytes);
                    const bool serial = DecodeTiles(a, data, int32_t(stream.size()), &budgetA);
                    const bool pooled = DecodeTiles(b, data, int32_t(stream.size()), &budgetB, &four);
                    EXPECT_EQ(pooled, serial);
                    EXPECT_EQ(Dump(b), Dump(a));
                    EXPECT_EQ(budgetB.Left(), budgetA.Left());
                    EXPECT_EQ(budgetB.Exceeded(), budgetA.Exceeded());
                }
            }
        }
    }
}

// Three 8-bit 640 x 256 streams read as a page reads its layers' records:
// on one thread one after another, stopping once the budget is exceeded; or
// added to one batch, expanded together and finished in order, the streams
// after one whose tile failed decoded again. Both ways end with the same
// images, results and budget, whichever entry of the first or the middle
// stream is spoilt and however, and wherever the budget runs out. The
// batch hands back each stream's bytes, in order, up to the first stream
// with a failed tile: the ones after it are read again.
TEST(TileCodingPool, StreamsOfABatchEndAsOnOneThreadOneAfterAnother)
{
    constexpr int64_t kTile = 16384;
    const int64_t budgets[] = { int64_t(1) << 30, 12 * kTile, 7 * kTile + 100, 3 * kTile };
    CTaskPool four(4);
    for (const std::string& how : kHows) {
        for (int bad = 0; bad < 5; ++bad) {
            for (int spoilt : { 0, 1 }) {
                std::vector<std::string> streams(3, Stream(-1, "none"));
                streams[size_t(spoilt)] = Stream(bad, how);
                const auto data = [&](size_t k) { return reinterpret_cast<const uint8_t*>(streams[k].data()); };
                const auto length = [&](size_t k) { return int32_t(streams[k].size()); };
                for (int64_t budgetBytes : budgets) {
                    SCOPED_TRACE(testing::Message()
                        << how << ", entry " << bad << " of stream " << spoilt << ", budget " << budgetBytes);
                    CImageTile8 a[3], b[3];
                    for (size_t k = 0; k < 3; ++k) {
                        a[k].Resize(640, 256);
                        b[k].Resize(640, 256);
                    }
                    bool serial[3] = {}, pooled[3] = {};
                    CDecodeBudget budgetA(budgetBytes), budgetB(budgetBytes);
                    for (size_t k = 0; k < 3 && !budgetA.Exceeded(); ++k)
                        serial[k] = DecodeTiles(a[k], data(k), length(k), &budgetA);

                    CTileBatch batch;
                    int32_t number[3] = { -1, -1, -1 };
                    size_t added = 0;
                    for (; added < 3 && !budgetB.Exceeded(); ++added) {
                        number[added] = batch.Add(b[added], data(added), length(added), &budgetB);
                        if (number[added] < 0)
                            pooled[added] = DecodeTiles(b[added], data(added), length(added), &budgetB, &four);
                    }
                    std::vector<std::pair<int32_t, const uint8_t*>> givenBack;
                    batch.Run(four, {}, [&](int32_t stream, const uint8_t* bytes, int64_t size) {
                        const auto k = size_t(std::find(number, number + 3, stream) - number);
                        ASSERT_LT(k, added);
                        EXPECT_EQ(size, length(k));
                        givenBack.push_back({ stream, bytes });
                    });
                    std::vector<std::pair<int32_t, const uint8_t*>> readOnce;
                    for (size_t k = 0; k < added; ++k) {
                        if (number[k] < 0)
                            continue;
                        bool tileFailed = false;
                        pooled[k] = batch.Finish(number[k], &budgetB, tileFailed);
                        if (!tileFailed) {
                            readOnce.push_back({ number[k], data(k) });
                            continue;
                        }
                        for (size_t j = k + 1; j < 3; ++j) {
                            b[j].FreeTiles();
                            pooled[j] = false;
                        }
                        for (size_t j = k + 1; j < 3 && !budgetB.Exceeded(); ++j)
                            pooled[j] = DecodeTiles(b[j], data(j), length(j), &budgetB);
                        break;
                    }
                    for (size_t k = 0; k < 3; ++k) {
                        EXPECT_EQ(pooled[k], serial[k]) << "stream " << k;
                        EXPECT_EQ(Dump(b[k]), Dump(a[k])) << "stream " << k;
                    }
                    EXPECT_EQ(givenBack, readOnce);
                    EXPECT_EQ(budgetB.Left(), budgetA.Left());
                    EXPECT_EQ(budgetB.Exceeded(), budgetA.Exceeded());
                }
            }
        }
    }
}

// With no memory for tiles, the first tile stops the stream on any thread
// count, after the budget was taken for it.
TEST(TileCodingPool, ATileThatCannotBeMadeStopsTheStreamAsOnOneThread)
{
    const std::string stream = Stream(-1, "none");
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    CTaskPool four(4);
    CImageTile8 a, b;
    a.Resize(640, 256);
    b.Resize(640, 256);
    CDecodeBudget budgetA(int64_t(1) << 30), budgetB(int64_t(1) << 30);
    const AllocationLimit limit(1000);
    EXPECT_FALSE(DecodeTiles(a, data, int32_t(stream.size()), &budgetA));
    EXPECT_FALSE(DecodeTiles(b, data, int32_t(stream.size()), &budgetB, &four));
    EXPECT_FALSE(b.HasAnyTile());
    EXPECT_EQ(budgetB.Left(), budgetA.Left());
    EXPECT_EQ(budgetA.Left(), (int64_t(1) << 30) - 16384);
}

// A page of four layers (32, 8, 1 and 32 bits), the 8-bit one's record
// spoilt as above, read whole by one thread and by four: the same result,
// the same pixels in every layer and the same layers reported damaged. On
// four threads every layer's tiles are expanded in one pass, and a failed
// tile makes the layers after it read again.
TEST(TileCodingPool, PagesWithADamagedLayerReadAsOnOneThread)
{
    CImageTile32 ink32, top32;
    CImageTile1 ink1;
    Paint(ink32, 640, 256, 1);
    Paint(top32, 640, 256, 2);
    Paint(ink1, 640, 256, 1);
    TDocumentXml page;
    page.width = 640;
    page.height = 256;
    page.dpi = 600;
    const uint8_t kinds[] = { 2, 1, 0, 2 };
    for (int i = 0; i < 4; ++i) {
        TLayerXml layer;
        layer.kind = kinds[i];
        layer.width = 640;
        layer.height = 256;
        layer.name = "layer " + std::to_string(i);
        page.layers.push_back(layer);
    }
    const CImageTile8 none;
    const std::vector<TLayerImageRef> images
        = { { &ink32 }, { nullptr, &none }, { nullptr, nullptr, &ink1 }, { &top32 } };
    TEncodedParts written;
    ASSERT_TRUE(EncodeDocumentParts(page, CImage32(), images, written, nullptr));

    CTaskPool one(1), four(4);
    for (const std::string& how : kHows) {
        for (int bad = 0; bad < 5; ++bad) {
            SCOPED_TRACE(testing::Message() << how << ", entry " << bad);
            // The same XML over records written here, the 8-bit one spoilt.
            std::vector<uint8_t> bin;
            for (int i = 0; i < 4; ++i) {
                CBitStream coded(1024);
                if (i == 0)
                    EncodeTiles(ink32, coded);
                else if (i == 2)
                    EncodeTiles(ink1, coded);
                else if (i == 3)
                    EncodeTiles(top32, coded);
                const std::string spoilt = Stream(bad, how);
                const bool mine = i == 1;
                ASSERT_TRUE(AppendPackerRecord(bin, mine ? spoilt.data() : static_cast<const void*>(coded.GetData()),
                    mine ? int32_t(spoilt.size()) : coded.GetLength(), LayerImageRecordName(i).c_str(), kPackerStored));
            }
            TDocumentParts parts;
            parts.xml = written.xml;
            parts.bin = bin.data();
            parts.binSize = int64_t(bin.size());
            TiXmlDocument docA, docB;
            TDocumentXml infoA, infoB;
            std::vector<std::unique_ptr<TLayerPixels>> pixelsA, pixelsB;
            TDocumentDamage damageA, damageB;
            const bool serial = DecodeDocumentParts(parts, docA, infoA, pixelsA, 256, nullptr, &damageA, &one);
            const bool pooled = DecodeDocumentParts(parts, docB, infoB, pixelsB, 256, nullptr, &damageB, &four);
            ASSERT_TRUE(serial);
            ASSERT_EQ(pooled, serial);
            ASSERT_EQ(pixelsA.size(), 4u);
            ASSERT_EQ(pixelsB.size(), pixelsA.size());
            for (size_t i = 0; i < pixelsA.size(); ++i) {
                EXPECT_EQ(Dump(pixelsB[i]->image32), Dump(pixelsA[i]->image32)) << "layer " << i;
                EXPECT_EQ(Dump(pixelsB[i]->image8), Dump(pixelsA[i]->image8)) << "layer " << i;
                EXPECT_EQ(Dump(pixelsB[i]->image1), Dump(pixelsA[i]->image1)) << "layer " << i;
            }
            EXPECT_EQ(Dump(pixelsA[0]->image32), Dump(ink32));
            EXPECT_EQ(Dump(pixelsA[3]->image32), Dump(top32));
            ASSERT_EQ(damageB.layers.size(), damageA.layers.size());
            for (size_t i = 0; i < damageA.layers.size(); ++i)
                EXPECT_EQ(damageB.layers[i].position, damageA.layers[i].position);
        }
    }
}
// Threads that start once the heap is used up cannot make their tile
// coders: the tiles they take fail, and the read or the write fails whole.
// A read counts the refusal as a refused pixel buffer, so the road that
// opens the page says memory ran out instead of keeping a damaged page.
// Read on one fresh thread, and read and written on a fresh pool of four.
TEST(TileCodingPool, TilesWhoseCoderTheHeapRefusedFailTheReadAsMemory)
{
    CImageTile32 page;
    Paint(page, 700, 300, 1);
    CBitStream coded(1024);
    ASSERT_TRUE(EncodeTiles(page, coded));
    const auto* data = coded.GetData();
    const auto length = int32_t(coded.GetLength());
    const struct {
        const char* name;
        bool read;
        int32_t threads; // 0: no pool
    } cases[] = { { "read on a fresh thread", true, 0 }, { "read on a fresh pool", true, 4 },
        { "write on a fresh pool", false, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CImageTile32 back;
        back.Resize(700, 300);
        CBitStream out(1024);
        const int64_t failures = CImageBase::AllocationFailures();
        bool done = true;
        RefuseDeflateCodersOnNewThreads(true);
        std::thread([&] {
            if (c.threads == 0) {
                done = DecodeTiles(back, data, length);
            } else {
                CTaskPool pool(c.threads);
                done = c.read ? DecodeTiles(back, data, length, nullptr, &pool) : EncodeTiles(page, out, &pool);
            }
        }).join();
        RefuseDeflateCodersOnNewThreads(false);
        EXPECT_FALSE(done);
        if (c.read) {
            EXPECT_GT(CImageBase::AllocationFailures(), failures);
        }
    }
}
} // namespace
} // namespace kiln
