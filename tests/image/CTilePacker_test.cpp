/*
 * Packs image tiles of 32, 8 and 1 bits into a byte stream, unpacks them and pins the stream's
 * layout. The stream is an int32 count, then records of column, row and tag: 0 raw, 1 zlib, 2 LZ4,
 * 128 absent, 255 uniform. The first three add a length and a body padded to four bytes, a uniform
 * record just its value. Round trips disturb the image between Pack and Unpack, so that the old
 * content can come only from the stream. The compress limit and the page pool are set on the class
 * and outlive a single packer.
 */
#include "image/CTilePacker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

namespace kiln {
namespace {

template <class Tiles> constexpr int32_t kTileBytes = Tiles::kPieceBytes* Tiles::kTileSide;

template <class Tiles> uint8_t* TileBytes(Tiles& t, int32_t c, int32_t r)
{
    return reinterpret_cast<uint8_t*>(t.GetTile(c, r)->Data());
}

// An absent tile gives an empty vector and an allocated zero tile a vector of zeros, so comparing
// two copies also tells whether the tile exists.
template <class Tiles> std::vector<uint8_t> TileCopy(const Tiles& t, int32_t c, int32_t r)
{
    const auto* tile = t.FindTile(c, r);
    if (!tile)
        return {};
    const auto* p = reinterpret_cast<const uint8_t*>(tile->Data());
    return std::vector<uint8_t>(p, p + kTileBytes<Tiles>);
}

// Line-art-like content that compresses, with a seed so tiles differ.
template <class Tiles> void Scribble(Tiles& t, int32_t c, int32_t r, uint32_t seed)
{
    uint8_t* p = TileBytes(t, c, r);
    // Runs of 37 bytes, one in five filled and the rest zero: with seed 3 the first filled run is
    // i / 37 = 2, bytes 74 to 110, each 3 * 13 = 39. Every byte is written, so no earlier content
    // shows through.
    for (int32_t i = 0; i < kTileBytes<Tiles>; ++i)
        p[i] = static_cast<uint8_t>(((i / 37 + seed) % 5 == 0) ? seed * 13 + i / 512 : 0);
}

// Bytes that no coder can shrink.
template <class Tiles> void Noise(Tiles& t, int32_t c, int32_t r, uint32_t seed)
{
    uint8_t* p = TileBytes(t, c, r);
    for (int32_t i = 0; i < kTileBytes<Tiles>; ++i) {
        // A linear congruential step that relies on unsigned wrap-around; the byte comes from bits
        // 16 to 23 because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        p[i] = static_cast<uint8_t>(seed >> 16);
    }
}

// The stream as int32 fields, to read records by position.
int32_t IntAt(const uint8_t* data, int64_t offset)
{
    int32_t v;
    std::memcpy(&v, data + offset, 4);
    return v;
}

// Tags of the records in stream order (bodies skipped).
std::vector<int32_t> Tags(const uint8_t* data, int64_t length, int32_t uniformBody = 4)
{
    std::vector<int32_t> tags;
    int64_t at = 4;
    for (int32_t i = 0; i < IntAt(data, 0) && at < length; ++i) {
        const int32_t tag = IntAt(data, at + 8);
        tags.push_back(tag);
        at += 12;
        // After the 12-byte header an absent record has no body, a uniform one has its value, and
        // the others have a length and that many bytes rounded up to a multiple of four: a length
        // of 5 moves on by 4 + 8.
        if (tag == 255)
            at += uniformBody;
        else if (tag != 128)
            at += 4 + ((IntAt(data, at) + 3) & ~3);
    }
    return tags;
}

template <class T> class TilePackerAllDepths : public ::testing::Test {
protected:
    // The limit belongs to the class, so without this reset a test that sets it would change how
    // later tests store their tiles. TearDown also runs after a failed ASSERT.
    void TearDown() override { CTilePacker<T>::SetCompressLimit(0); }
};
using Depths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(TilePackerAllDepths, Depths);

// Absent, uniform, compressible and incompressible tiles, packed with each
// method, scrambled, and unpacked: every tile comes back byte for byte, and
// each tile's tag shows how it was kept.
TYPED_TEST(TilePackerAllDepths, EveryMethodRoundTripsEveryKindOfTile)
{
    for (int32_t method : { 0, 1, 2 }) {
        SCOPED_TRACE(method);
        TypeParam t;
        t.Resize(4 * 128, 128 + 40); // a partial second row of tiles
        t.GetTile(1, 0)->Fill(1);
        Scribble(t, 2, 0, 3);
        Noise(t, 3, 0, 9);
        Scribble(t, 0, 1, 5);
        std::vector<std::vector<uint8_t>> before;
        for (int32_t i = 0; i < 8; ++i)
            before.push_back(TileCopy(t, i % 4, i / 4));

        CTilePacker<TypeParam> packer(method);
        ASSERT_TRUE(packer.Pack(t, NRECT(0, 0, t.Width(), t.Height())));
        const std::vector<int32_t> tags = Tags(packer.GetData(), packer.GetLength());
        EXPECT_EQ(tags, (std::vector<int32_t> { 128, 255, method, method, method, 128, 128, 128 }));

        // Tiles recorded with content are replaced or freed and two absent ones are allocated, so
        // Unpack has to overwrite, create and delete tiles to restore the image.
        t.GetTile(0, 0)->Fill(1);
        Noise(t, 1, 0, 4);
        Scribble(t, 2, 0, 4);
        t.FreeTile(3, 0);
        t.FreeTile(0, 1);
        t.GetTile(3, 1)->Fill(1);
        ASSERT_TRUE(packer.Unpack(t));
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(TileCopy(t, i % 4, i / 4), before[size_t(i)]) << "tile " << i;
        // Unpacking again gives the same.
        ASSERT_TRUE(packer.Unpack(t));
        EXPECT_EQ(TileCopy(t, 2, 0), before[2]);
    }
}

TYPED_TEST(TilePackerAllDepths, ATileTheCoderCannotHoldIsStoredRaw)
{
    TypeParam t;
    t.Resize(128, 128);
    Noise(t, 0, 0, 1);
    const std::vector<uint8_t> before = TileCopy(t, 0, 0);
    // A limit of 64 is too small for either coder to hold the noise, so Pack falls back to tag 0
    // with the whole tile as body.
    CTilePacker<TypeParam>::SetCompressLimit(64);
    for (int32_t method : { 1, 2 }) {
        CTilePacker<TypeParam> packer(method);
        ASSERT_TRUE(packer.Pack(t, NRECT(0, 0, 128, 128)));
        EXPECT_EQ(IntAt(packer.GetData(), 12), 0) << "tag";
        EXPECT_EQ(IntAt(packer.GetData(), 16), kTileBytes<TypeParam>) << "length";
        // Different noise makes sure the decoder does the work; the seed 1 content it restores is
        // then what the next method packs.
        Noise(t, 0, 0, 2);
        ASSERT_TRUE(packer.Unpack(t));
        EXPECT_EQ(TileCopy(t, 0, 0), before);
    }
}

TYPED_TEST(TilePackerAllDepths, AnAllocatedZeroTileIsUniformAndComesBackAllocated)
{
    TypeParam t;
    t.Resize(256, 128);
    t.GetTile(1, 0);
    CTilePacker<TypeParam> packer(2);
    ASSERT_TRUE(packer.Pack(t, NRECT(128, 0, 128, 128)));
    // count, column 1, row 0, tag 255, value 0 and padding.
    ASSERT_EQ(packer.GetLength(), 20);
    const int32_t expected[] = { 1, 1, 0, 255, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(IntAt(packer.GetData(), 4 * i), expected[i]) << "field " << i;

    t.FreeTiles();
    ASSERT_TRUE(packer.Unpack(t));
    ASSERT_NE(t.FindTile(1, 0), nullptr);
    EXPECT_EQ(TileCopy(t, 1, 0), std::vector<uint8_t>(kTileBytes<TypeParam>, 0));
    EXPECT_EQ(t.FindTile(0, 0), nullptr);
}

TEST(TilePacker, AFullOneBitTileKeepsTheBitAndComesBackAsFFBytes)
{
    CImageTile1 t;
    t.Resize(128, 128);
    t.GetTile(0, 0)->Fill(1);
    CTilePacker1 packer(2);
    ASSERT_TRUE(packer.Pack(t, NRECT(0, 0, 128, 128)));
    EXPECT_EQ(IntAt(packer.GetData(), 12), 255);
    EXPECT_EQ(IntAt(packer.GetData(), 16), 1); // the bit, then three zero bytes
    t.GetTile(0, 0)->Fill(0);
    ASSERT_TRUE(packer.Unpack(t));
    EXPECT_EQ(TileCopy(t, 0, 0), std::vector<uint8_t>(2048, 0xFF));
}

TEST(TilePacker, ThirtyTwoBitUniformValueFillsTheWholeWord)
{
    CImageTile32 t;
    t.Resize(128, 128);
    t.GetTile(0, 0)->Fill(0x80FF2010u);
    CTilePacker32 packer(0);
    // NRECT takes x, y, width and height. One pixel is enough to take in the whole tile around it,
    // which is why pixel (127, 127) comes back below.
    ASSERT_TRUE(packer.Pack(t, NRECT(0, 0, 1, 1)));
    EXPECT_EQ(packer.GetLength(), 20);
    EXPECT_EQ(static_cast<uint32_t>(IntAt(packer.GetData(), 16)), 0x80FF2010u);
    t.FreeTiles();
    ASSERT_TRUE(packer.Unpack(t));
    EXPECT_EQ(t.GetPixel(127, 127), 0x80FF2010u);
}

// The measure is the stream's block: 1,024 x (floor(length / 1,024) + 1).
TEST(TilePacker, SizeMeasureFollowsTheStreamLength)
{
    struct Case {
        int32_t absent, uniform;
        int64_t length, size;
    };
    // The length is 4 + 12 * absent + 16 * uniform: 84 absent tiles give 1,012, 85 give 1,024, and
    // one absent with 127 uniform gives 4 + 12 + 2,032 = 2,048. An exact multiple of 1,024 still
    // counts one block more.
    const Case cases[] = {
        { 0, 0, 4, 1024 }, // nothing to pack
        { 84, 0, 1012, 1024 }, // just under one block
        { 85, 0, 1024, 2048 }, // exactly one block
        { 1, 127, 2048, 3072 }, // exactly two blocks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const int32_t positions = c.absent + c.uniform;
        CImageTile1 t;
        t.Resize(std::max(1, positions) * 128, 128);
        for (int32_t i = c.absent; i < positions; ++i)
            t.GetTile(i, 0);
        CTilePacker1 packer(2);
        EXPECT_EQ(packer.GetSize(), 0);
        ASSERT_TRUE(packer.Pack(t, positions ? NRECT(0, 0, positions * 128, 128) : t.GetTileBounds()));
        EXPECT_EQ(IntAt(packer.GetData(), 0), positions);
        EXPECT_EQ(packer.GetLength(), c.length);
        EXPECT_EQ(packer.GetSize(), c.size);
    }
}

TEST(TilePacker, AnImageWithoutTilesPacksToACountOfZeroThatChangesNothing)
{
    CImageTile8 t;
    t.Resize(300, 300);
    CTilePacker8 packer(2);
    ASSERT_TRUE(packer.Pack(t, t.GetTileBounds()));
    EXPECT_EQ(packer.GetLength(), 4);
    EXPECT_EQ(packer.GetSize(), 1024);
    // Set after packing. Had the rectangle covered this tile, it would have been recorded as
    // absent and Unpack would have deleted it; with a count of zero it stays.
    t.SetPixel(5, 5, 7);
    ASSERT_TRUE(packer.Unpack(t));
    EXPECT_EQ(t.GetPixel(5, 5), 7);
}

TEST(TilePacker, PositionsOutsideTheGridAreAbsentAndSkipped)
{
    CImageTile8 t;
    t.Resize(128, 128);
    t.SetPixel(3, 3, 9);
    CTilePacker8 packer(2);
    ASSERT_TRUE(packer.Pack(t, NRECT(-10, 0, 200, 130))); // columns -1..1, rows 0..1
    // Row by row: columns -1, 0 and 1 of row 0, then of row 1. Only column 0 of row 0 exists, and
    // its single set pixel keeps it from being uniform, so it is LZ4.
    EXPECT_EQ(Tags(packer.GetData(), packer.GetLength()), (std::vector<int32_t> { 128, 2, 128, 128, 128, 128 }));
    EXPECT_EQ(IntAt(packer.GetData(), 4), -1);
    t.SetPixel(3, 3, 1);
    ASSERT_TRUE(packer.Unpack(t));
    EXPECT_EQ(t.GetPixel(3, 3), 9);
    EXPECT_EQ(t.CountTiles(), 1);
}

TEST(TilePacker, UnpackingDeletesTilesAbsentAtPackingTimeInsideTheRectangleOnly)
{
    CImageTile32 t;
    t.Resize(4 * 128, 128);
    t.SetPixel(300, 5, 0xFF000000u); // tile 2
    CTilePacker32 packer(2);
    ASSERT_TRUE(packer.Pack(t, NRECT(130, 0, 200, 128))); // tiles 1 and 2
    // Every tile now holds a new pixel. Unpack must leave tiles 0 and 3 alone, delete tile 1 and
    // replace tile 2 whole, so the new pixel at x = 257 is gone and the old one at 300 is back.
    for (int32_t c = 0; c < 4; ++c)
        t.SetPixel(c * 128 + 1, 1, 0xFF0000FFu);
    ASSERT_TRUE(packer.Unpack(t));
    EXPECT_NE(t.FindTile(0, 0), nullptr);
    EXPECT_EQ(t.FindTile(1, 0), nullptr);
    EXPECT_EQ(t.GetPixel(257, 1), 0u);
    EXPECT_EQ(t.GetPixel(300, 5), 0xFF000000u);
    EXPECT_EQ(t.GetPixel(3 * 128 + 1, 1), 0xFF0000FFu);
}

TEST(TilePacker, NeverPackedUnpacksNothingAndARectangleTooLargeToCountIsRefused)
{
    CImageTile8 t;
    t.Resize(128, 128);
    t.SetPixel(1, 1, 5);
    CTilePacker8 packer(2);
    EXPECT_FALSE(packer.IsPacked());
    EXPECT_TRUE(packer.Unpack(t));
    EXPECT_EQ(t.GetPixel(1, 1), 5);

    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The rectangle runs from -kMax to 0 both ways, 2^24 columns by 2^24 rows of tiles, and 2^48
    // positions do not fit the int32 count.
    EXPECT_FALSE(packer.Pack(t, NRECT(-kMax, -kMax, kMax, kMax)));
    EXPECT_FALSE(packer.IsPacked());
    EXPECT_EQ(packer.GetSize(), 0);
}

// A 32-bit image of noise whose stream passes 4 MB: 11 x 8 tiles, the last
// row and column partial, one tile absent and one uniform.
void FillLargeNoise(CImageTile32& t, uint32_t seed)
{
    t.Resize(11 * 128 - 50, 8 * 128 - 70);
    // Seeds run from seed to seed + 87, so the calls with 1, 500 and 900 share none and a tile
    // restored from the wrong stream or place shows. The 86 tiles left as noise hold 86 * 65,536 =
    // 5,636,096 bytes, past 4 << 20 = 4,194,304.
    for (int32_t r = 0; r < t.TilesDown(); ++r)
        for (int32_t c = 0; c < t.TilesAcross(); ++c)
            Noise(t, c, r, seed + static_cast<uint32_t>(c + 11 * r));
    t.FreeTile(4, 2);
    t.GetTile(7, 5)->Fill(0x80FF00FFu);
}

std::vector<std::vector<uint8_t>> AllTiles(const CImageTile32& t)
{
    std::vector<std::vector<uint8_t>> tiles;
    for (int32_t r = 0; r < t.TilesDown(); ++r)
        for (int32_t c = 0; c < t.TilesAcross(); ++c)
            tiles.push_back(TileCopy(t, c, r));
    return tiles;
}

// Large streams move onto huge pages, trimmed to their measure, and freed
// ones leave their pages for the next: streams packed while others live,
// after others were freed, with the pool of kept pages on and off, each
// unpack byte for byte, whatever an earlier stream left in those pages.
TEST(TilePacker, StreamsPastFourMegabytesRoundTripOnKeptAndFreshPages)
{
    for (const size_t pool : { size_t { 0 }, CTilePacker32::kPagePoolBytes }) {
        CTilePacker32::SetPagePool(pool);
        for (int32_t method : { 0, 1, 2 }) {
            SCOPED_TRACE(::testing::Message() << "pool " << pool << " method " << method);
            auto first = std::make_unique<CTilePacker32>(method);
            CImageTile32 t;
            FillLargeNoise(t, 1);
            ASSERT_TRUE(first->Pack(t, t.GetTileBounds()));
            ASSERT_GT(first->GetLength(), 4 << 20);
            FillLargeNoise(t, 500);
            const auto secondTiles = AllTiles(t);
            CTilePacker32 second(method);
            ASSERT_TRUE(second.Pack(t, t.GetTileBounds()));
            // Gives up the first stream's memory while second still lives and before third packs,
            // so third may land on pages with old bytes in them.
            first.reset();
            FillLargeNoise(t, 900);
            const auto thirdTiles = AllTiles(t);
            CTilePacker32 third(method);
            ASSERT_TRUE(third.Pack(t, t.GetTileBounds()));
            EXPECT_EQ(third.GetSize(), 1024 * (third.GetLength() / 1024 + 1));

            const auto expectBack = [&t](const CTilePacker32& packer, const std::vector<std::vector<uint8_t>>& tiles) {
                CImageTile32 back;
                back.Resize(t.Width(), t.Height());
                // Tile (4, 2) is absent in the stream; filling it here means Unpack has to delete
                // it.
                back.GetTile(4, 2)->Fill(1);
                ASSERT_TRUE(packer.Unpack(back));
                EXPECT_EQ(AllTiles(back), tiles);
            };
            expectBack(second, secondTiles);
            expectBack(third, thirdTiles);
        }
    }
    CTilePacker32::SetPagePool(CTilePacker32::kPagePoolBytes);
}

// Damaged streams, each cut from or patched into a good one over a 2 x 1
// grid: tile 0 holds a scribble (an LZ4 record at offset 4), tile 1 a
// uniform 7.
class DamagedStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.Resize(256, 128);
        Scribble(source, 0, 0, 1);
        source.GetTile(1, 0)->Fill(7);
        CTilePacker8 packer(2);
        ASSERT_TRUE(packer.Pack(source, NRECT(0, 0, 256, 128)));
        good.assign(packer.GetData(), packer.GetData() + packer.GetLength());
        // The scribble's record has its length at 16 and its body from 20. uniformAt is where the
        // next record starts: a length of 301 is padded to 304, giving 324; from there column,
        // row, tag and value follow four bytes apart.
        lz4Length = IntAt(good.data(), 16);
        uniformAt = 4 + 16 + ((size_t(lz4Length) + 3) & ~size_t(3));
    }
    void Patch(std::vector<uint8_t>& s, size_t at, int32_t v) { std::memcpy(s.data() + at, &v, 4); }
    bool Unpack(const std::vector<uint8_t>& s)
    {
        target.Resize(256, 128); // frees every tile
        return CTilePacker8::UnpackStream(s.data(), s.size(), target);
    }

    CImageTile8 source;
    CImageTile8 target;
    std::vector<uint8_t> good;
    int32_t lz4Length = 0;
    size_t uniformAt = 0;
};

TEST_F(DamagedStream, TheGoodStreamRestoresBothTiles)
{
    ASSERT_TRUE(Unpack(good));
    EXPECT_EQ(TileCopy(target, 0, 0), TileCopy(source, 0, 0));
    EXPECT_EQ(target.GetPixel(200, 100), 7);
}

TEST_F(DamagedStream, EveryMalformedFieldStopsTheDecoding)
{
    struct Case {
        const char* what;
        size_t at; // patch offset, or a cut length when value is the marker
        int32_t value;
    };
    constexpr int32_t kCut = std::numeric_limits<int32_t>::min();
    // The offsets follow the record layout: a cut at 12 leaves column and row without a tag, a cut
    // at 16 a tag without its length, and a cut at uniformAt + 14 two of the four value bytes. A
    // count of 3 asks for a record after the last one.
    const Case cases[] = {
        { "no count", 3, kCut },
        { "negative count", 0, -1 },
        { "count beyond the records", 0, 3 },
        { "record header cut", 12, kCut },
        { "length field cut", 16, kCut },
        { "body cut", 20 + size_t(lz4Length) - 1, kCut },
        { "uniform value cut", uniformAt + 14, kCut },
        { "unknown tag", 12, 3 },
        { "zero length", 16, 0 },
        { "negative length", 16, -8 },
        { "length past the end", 16, 1 << 30 },
        { "raw length not a tile", 12, 0 }, // LZ4 length read as raw
        { "zlib tag over an LZ4 block", 12, 1 },
        { "block one byte short", 16, lz4Length - 1 },
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> s = good;
        if (c.value == kCut)
            s.resize(c.at);
        else
            Patch(s, c.at, c.value);
        EXPECT_FALSE(Unpack(s)) << c.what;
    }
}

TEST_F(DamagedStream, ARecordOutsideTheGridIsSkippedAndTheRestStillLands)
{
    // Column 2 is the first past a grid of two, and 1 << 30 times the tile width of 128 would
    // overflow int32. The skipped record's body must still be stepped over for tile 1 to land.
    for (int32_t column : { -1, 2, 1 << 30 }) {
        std::vector<uint8_t> s = good;
        Patch(s, 4, column);
        ASSERT_TRUE(Unpack(s)) << column;
        EXPECT_EQ(target.FindTile(0, 0), nullptr);
        EXPECT_EQ(target.GetPixel(200, 100), 7) << column;
    }
    std::vector<uint8_t> s = good;
    Patch(s, uniformAt + 4, 5); // the uniform record's row
    ASSERT_TRUE(Unpack(s));
    EXPECT_EQ(TileCopy(target, 0, 0), TileCopy(source, 0, 0));
    EXPECT_EQ(target.CountTiles(), 1);
}

TEST(TilePacker, AOneBitUniformValueOtherThanABitIsDamage)
{
    // One complete uniform record for column 0, row 0, with value 2. Nothing is cut short, so only
    // the value can be refused, and no tile may be left allocated.
    const int32_t stream[] = { 1, 0, 0, 255, 2 };
    CImageTile1 t;
    t.Resize(128, 128);
    EXPECT_FALSE(CTilePacker1::UnpackStream(reinterpret_cast<const uint8_t*>(stream), sizeof stream, t));
    EXPECT_EQ(t.CountTiles(), 0);
}

} // namespace
} // namespace kiln
