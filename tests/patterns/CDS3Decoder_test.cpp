/*
 * Builds DS3 files in memory and checks what the decoder reads back: pixel by pixel where the data
 * is good, and by return values, kept image sizes and heap use where it is not. Chunks made by
 * Ds3Image are joined by Ds3File and opened from the bytes or from a copy in a scratch folder,
 * after which the decoder looks a chunk up by its id. Id 0 carries one-bit data here and ids 1 to
 * 4 eight-bit data. Two tests also drive the byte reader, CToneBytes, directly, to pin its bounds
 * and its alignment.
 */
#include "patterns/CDS3Decoder.h"

#include <gtest/gtest.h>

// This binary counts its heap, to show malformed files take none to speak of.
#define PW_HEAP_PEAK_DEFINE
#include "support/HeapPeak.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "patterns/CToneBytes.h"
#include "support/ScratchFolder.h"
#include "support/ToneFileWriter.h"

namespace kiln {
namespace {

using tone_writer::Bytes;
using tone_writer::Ds3Chunk;
using tone_writer::Ds3File;
using tone_writer::Ds3Image;

// A w x h 8-bit picture with a value that depends on both coordinates.
Bytes Ramp(int32_t w, int32_t h)
{
    // The cast comes before the product, so the size is worked out in size_t. The values wrap at
    // 256: pixel (10, 20) holds 30 + 140 + 1 = 171, and its neighbours differ by 3 across and 7
    // down, so a picture shifted by one column or row does not match.
    Bytes pixels(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels[y * w + x] = static_cast<uint8_t>((x * 3 + y * 7 + 1) & 0xFF);
    return pixels;
}

// Hands the decoder a pointer and a size, so the callers keep the bytes in a named local that
// outlives the decoder. The result of OpenData is not looked at here; a refused file shows in the
// later calls.
CDS3Decoder OpenBytes(const Bytes& file)
{
    CDS3Decoder decoder;
    decoder.OpenData(file.data(), file.size());
    return decoder;
}

TEST(CDS3Decoder, StripsFillTheRowsOfTheHeight)
{
    // 200 rows in two strips of 128: the second strip's last 56 rows lie
    // past the height. The bit chunk is 130 wide, two tile columns.
    const Bytes ramp = Ramp(150, 200);
    // A row of 130 bits takes (130 + 7) / 8 = 17 bytes, the last 6 bits being spare, so 200 rows
    // come to 3400 bytes.
    Bytes bits((130 + 7) / 8 * 200);
    // 37 is odd, so 256 consecutive bytes all differ, and a row read from the wrong 17-byte offset
    // shows.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<uint8_t>(i * 37 + 5);
    const Bytes file = Ds3File({ Ds3Image(1, 150, 200, 128, ramp), Ds3Image(0, 130, 200, 128, bits) });
    CDS3Decoder decoder = OpenBytes(file);

    // Layer 1 holds eight-bit data: the grey image is filled and the bit image must stay at its
    // default width.
    CImage1 plainBits;
    CImage8 plainValues;
    ASSERT_TRUE(decoder.DecodeGrayAndMask(plainBits, plainValues, 1));
    ASSERT_EQ(plainValues.width, 150);
    ASSERT_EQ(plainValues.height, 200);
    EXPECT_EQ(plainBits.width, CImage1().width);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 150; ++x)
            ASSERT_EQ(plainValues.GetPixel(x, y), ramp[y * 150 + x]) << x << "," << y;

    // Layer 0 is the reverse case: the bits are filled and the tiled values stay at width 0. Both
    // decodes read the same chunk, so the tiled and the plain result are held against the same
    // source bits below.
    CImageTile1 tiledBits;
    CImageTile8 tiledValues;
    ASSERT_TRUE(decoder.DecodeTiles(tiledBits, tiledValues, 0));
    ASSERT_TRUE(decoder.DecodeGrayAndMask(plainBits, plainValues, 0));
    EXPECT_EQ(tiledValues.Width(), 0);
    ASSERT_EQ(tiledBits.Width(), 130);
    ASSERT_EQ(plainBits.height, 200);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 130; ++x) {
            // The lowest bit is the leftmost pixel: x = 9 is bit 1 of the row's second byte.
            const int bit = (bits[y * 17 + x / 8] >> (x % 8)) & 1;
            ASSERT_EQ(tiledBits.GetPixel(x, y), bit) << x << "," << y;
            ASSERT_EQ(plainBits.GetPixel(x, y), bit) << x << "," << y;
        }
}

TEST(CDS3Decoder, AllZeroTilesStayAbsent)
{
    // 300 x 140: only the tile holding (200, 10) has ink.
    Bytes pixels(300 * 140, 0);
    // With tiles of 128 pixels, 300 x 140 spans 3 x 2 tiles, and (200, 10) falls in column 200 /
    // 128 = 1, row 0.
    pixels[10 * 300 + 200] = 90;
    const Bytes file = Ds3File({ Ds3Image(2, 300, 140, 64, pixels) });
    CDS3Decoder decoder = OpenBytes(file);
    CImageTile1 bits;
    CImageTile8 values;
    ASSERT_TRUE(decoder.DecodeTiles(bits, values, 2));
    // One tile out of six proves that blocks of zeros are dropped while decoding and not stored as
    // empty tiles.
    EXPECT_EQ(values.CountTiles(), 1);
    EXPECT_NE(values.FindTile(1, 0), nullptr);
    CImage8 grey;
    // The plain image has no tiles to leave out, so the same layer must come back at full width
    // with zeros around the one inked pixel, down to the last row.
    ASSERT_TRUE(decoder.DecodeGray(grey, 2));
    EXPECT_EQ(grey.width, 300);
    EXPECT_EQ(grey.GetPixel(200, 10), 90);
    EXPECT_EQ(grey.GetPixel(201, 10), 0);
    EXPECT_EQ(grey.GetPixel(0, 139), 0);
}

// Lengths taken from a file never move the reader backwards or past the end.
TEST(CDS3Decoder, ByteReaderRefusesLengthsOutsideTheBytes)
{
    // After the skip of 3 there are 7 bytes left, so 8 is the smallest length that must be
    // refused. The buffer holds 12 bytes, enough for the refused read of 8 should it go through.
    const uint8_t raw[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    CToneBytes bytes;
    bytes.OpenData(raw, sizeof raw);
    uint8_t out[12] = {};
    ASSERT_TRUE(bytes.Skip(3));
    EXPECT_FALSE(bytes.Skip(-2));
    EXPECT_FALSE(bytes.Skip(8));
    EXPECT_FALSE(bytes.Read(out, 8));
    EXPECT_FALSE(bytes.Read(out, -1));
    EXPECT_EQ(bytes.Borrow(8), nullptr);
    EXPECT_EQ(bytes.Borrow(-1), nullptr);
    // None of the refused calls may move the position, or a caller that goes on after a failure
    // would read from the wrong place.
    EXPECT_EQ(bytes.Position(), 3);
    // Exactly the remaining length is still granted, and borrowing moves the position like a read
    // does: nothing is left afterwards.
    const uint8_t* rest = bytes.Borrow(7);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest[6], 10);
    EXPECT_EQ(bytes.Left(), 0);
}

TEST(CDS3Decoder, PaddingAfterAStripKeepsTheNextAligned)
{
    // A stored length of 5 at offset 0 leaves the reader at 9; the padding
    // takes it to 12.
    const uint8_t raw[16] = {};
    CToneBytes bytes;
    bytes.OpenData(raw, sizeof raw);
    uint8_t field[4];
    ASSERT_TRUE(bytes.Read(field, 4));
    ASSERT_TRUE(bytes.Skip(5));
    bytes.AlignTo4();
    EXPECT_EQ(bytes.Position(), 12);

    // Strips whose streams are 1 past a multiple of 4, so 3 padding bytes
    // follow each, in two chunks back to back.
    Bytes pixels = Ramp(40, 6);
    Ds3Chunk chunk = Ds3Image(3, 40, 6, 2, pixels);
    // A compressed length cannot be chosen directly, so the first pixel is varied until the first
    // stream has the wanted remainder. The bound is 255 because a uint8_t is below 256 at any
    // value and the loop would not end. On the break, pixels still holds the seed that chunk was
    // built from, which the comparison at the end depends on.
    for (uint8_t seed = 0; seed < 255; ++seed) {
        pixels[0] = seed;
        chunk = Ds3Image(3, 40, 6, 2, pixels);
        if (chunk.strips[0].size() % 4 == 1)
            break;
    }
    // Fails the test if no seed gave the remainder; the search checks the first strip's length
    // only.
    ASSERT_EQ(chunk.strips[0].size() % 4, 1u);
    // The same strips under another id: layer 4 is reached only by passing the whole first chunk.
    Ds3Chunk second = chunk;
    second.id = 4;
    const Bytes file = Ds3File({ chunk, second });
    CDS3Decoder decoder = OpenBytes(file);
    CImage8 grey;
    ASSERT_TRUE(decoder.DecodeGray(grey, 4));
    for (int32_t i = 0; i < 40 * 6; ++i)
        ASSERT_EQ(grey.GetPixel(i % 40, i / 40), pixels[i]) << i;
}

TEST(CDS3Decoder, LayersPresent)
{
    // Ids 0 and 5 lie just outside the stored range 1 to 4 and must be reported absent.
    std::vector<Ds3Chunk> chunks;
    for (int32_t id = 1; id <= 4; ++id)
        chunks.push_back(Ds3Image(id, 3, 2, 128, Bytes(6, 1)));
    const Bytes file = Ds3File(chunks);
    CDS3Decoder decoder = OpenBytes(file);
    EXPECT_FALSE(decoder.HasLayer(0));
    for (int32_t id = 1; id <= 4; ++id)
        EXPECT_TRUE(decoder.HasLayer(id)) << id;
    EXPECT_FALSE(decoder.HasLayer(5));
}

TEST(CDS3Decoder, ColourIsBlackInkOnOpaqueWhite)
{
    // Row 0 stays 0, row 1 is full ink, and index 12 is pixel (2, 2) with about half.
    Bytes pixels(5 * 3, 0);
    for (int i = 5; i < 10; ++i)
        pixels[i] = 255;
    pixels[12] = 128;
    const Bytes file = Ds3File({ Ds3Image(3, 5, 3, 128, pixels) });
    CDS3Decoder decoder = OpenBytes(file);
    CImage32 image;
    ASSERT_TRUE(decoder.DecodeColor(image, 3));
    ASSERT_EQ(image.width, 5);
    ASSERT_EQ(image.height, 3);
    EXPECT_EQ(image.GetPixel(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFF000000u);
    const uint32_t grey = image.GetPixel(2, 2);
    EXPECT_EQ(grey >> 24, 0xFFu);
    // Ink 128 on white leaves 255 - 128 = 127 in the channel; one step either way is allowed for
    // rounding.
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 127, 1);
    EXPECT_EQ(image.GetPixel(3, 2), 0xFFFFFFFFu);
}

TEST(CDS3Decoder, ForeignFilesAreRefused)
{
    // The chunk itself is sound and only the file's magic differs, so the refusals below come from
    // the magic alone.
    const Ds3Chunk chunk = Ds3Image(1, 4, 4, 128, Bytes(16, 9));
    const Bytes ds2 = Ds3File({ chunk }, "DS2 ");
    CDS3Decoder decoder = OpenBytes(ds2);
    CImageTile1 bits;
    CImageTile8 values;
    CImage1 plainBits;
    // Sizes unlike the chunk's 4 x 4, so a decode that resized its target before failing would be
    // seen.
    CImage8 grey(7, 2);
    CImage32 colour(3, 3);
    EXPECT_FALSE(decoder.HasLayer(1));
    EXPECT_FALSE(decoder.DecodeTiles(bits, values, 1));
    EXPECT_FALSE(decoder.DecodeGrayAndMask(plainBits, grey, 1));
    EXPECT_FALSE(decoder.DecodeGray(grey, 1));
    EXPECT_FALSE(decoder.DecodeColor(colour, 1));
    EXPECT_EQ(grey.width, 7);
    EXPECT_EQ(colour.width, 3);
    EXPECT_EQ(values.Width(), 0);

    // A decoder whose Open failed must still answer calls, with no layers.
    CDS3Decoder missing;
    test::ScratchFolder folder;
    EXPECT_FALSE(missing.Open(folder / "none.ds3"));
    EXPECT_FALSE(missing.HasLayer(1));
}

TEST(CDS3Decoder, ReadsFromDisk)
{
    // 70 rows in strips of 32 make strips of 32, 32 and 6 rows, and 260 columns reach into a third
    // tile column. The small bit chunk in front has to be stepped over to find layer 1.
    const Bytes ramp = Ramp(260, 70);
    const Bytes file = Ds3File({ Ds3Image(0, 8, 1, 128, { 0x5A }), Ds3Image(1, 260, 70, 32, ramp) });
    test::ScratchFolder folder;
    CDS3Decoder decoder;
    ASSERT_TRUE(decoder.Open(folder.Put("t.ds3", std::string(file.begin(), file.end()))));
    EXPECT_TRUE(decoder.HasLayer(0));
    CImage8 grey;
    ASSERT_TRUE(decoder.DecodeGray(grey, 1));
    for (int32_t i = 0; i < 260 * 70; ++i)
        ASSERT_EQ(grey.GetPixel(i % 260, i / 260), ramp[i]) << i;
}

// Chunks that state more than they hold, or strips that do not inflate to
// their size: every decode fails with little memory taken. A bad layout is
// found before the image is sized; a bad strip only once it is read.
TEST(CDS3Decoder, MalformedChunksFail)
{
    const Bytes ramp = Ramp(150, 40);
    // Builds a sound 150 x 40 chunk of three 16-row strips afresh for each case and applies one
    // change to it, so a failure can be traced to that change. A row is 256 bytes long, two tile
    // columns.
    const auto changed = [&](auto change) {
        Ds3Chunk chunk = Ds3Image(1, 150, 40, 16, ramp);
        change(chunk);
        return chunk;
    };
    const struct {
        const char* what;
        Ds3Chunk chunk;
    } cases[] = {
        // The layout.
        // Strips that inflate to rows of 255 bytes, one short of the two
        // tile columns a row is read over.
        { "row length below the tile columns", changed([](Ds3Chunk& c) {
             // The strips are rebuilt to 255 x 16 = 4080 bytes, which agrees with the stated row
             // length, so the size check on a strip cannot be what catches this case.
             c.rowLength = 255;
             for (Bytes& strip : c.strips)
                 strip = tone_writer::Zlib(Bytes(255 * 16, 4));
         }) },
        { "strip size no stream can inflate to",
            changed([](Ds3Chunk& c) { c.rowLength = 1 << 20, c.rowsPerStrip = 2000; }) },
        { "strip size past 32 bits", changed([](Ds3Chunk& c) { c.rowLength = 1 << 30, c.rowsPerStrip = 1 << 10; }) },
        // A chunk large enough that 2 GiB strips would pass the inflate ratio.
        { "strip size past 32 bits in a large chunk", changed([](Ds3Chunk& c) {
             // 2^21 x 2^10 is 2^31, one more than a signed 32-bit integer holds. Deflate reaches
             // about 1032 to 1, so 2,200,000 stored bytes could claim some 2.27 billion, and the
             // ratio alone lets the strip pass.
             c.rowLength = 1 << 21, c.rowsPerStrip = 1 << 10;
             c.strips[0].resize(2200000, 0);
         }) },
        { "strips short of the height", changed([](Ds3Chunk& c) { c.height = 32760; }) },
        { "width 0", changed([](Ds3Chunk& c) { c.width = 0; }) },
        { "width above the limit", changed([](Ds3Chunk& c) { c.width = 32761; }) },
        { "rows per strip 0", changed([](Ds3Chunk& c) { c.rowsPerStrip = 0; }) },
        { "rows per strip and strip count negative", changed([](Ds3Chunk& c) {
             // The product of the two is +48, which covers the height of 40, so the signs have to
             // be checked one by one.
             c.rowsPerStrip = -16;
             c.stripCount = -3;
         }) },
        // The strips.
        { "more strips than bytes", changed([](Ds3Chunk& c) { c.stripCount = 1 << 28; }) },
        { "stream cut short", changed([](Ds3Chunk& c) { c.strips[1].resize(c.strips[1].size() - 2); }) },
        { "stream inflating short of the strip",
            changed([&](Ds3Chunk& c) { c.strips[2] = tone_writer::Zlib(Bytes(256 * 15, 1)); }) },
        { "stream inflating past the strip",
            changed([&](Ds3Chunk& c) { c.strips[2] = tone_writer::Zlib(Bytes(256 * 17, 1)); }) },
        { "stored length above twice the strip", changed([&](Ds3Chunk& c) {
             // The stream inflates to exactly 256 x 16 = 4096 bytes; the zeros added after it
             // bring the stored length to 8193, one above twice the strip.
             c.strips[0] = tone_writer::Zlib(Ramp(256, 16), 0);
             c.strips[0].resize(256 * 16 * 2 + 1, 0);
         }) },
        { "total length cutting the strips", changed([](Ds3Chunk& c) { c.totalLength = 56 + 20; }) },
    };
    test::ScratchFolder folder;
    for (const auto& c : cases) {
        // Each case runs from memory and then from disk, where Open replaces the bytes given
        // before.
        for (const bool fromDisk : { false, true }) {
            const Bytes file = Ds3File({ c.chunk, Ds3Image(2, 4, 4, 128, Bytes(16, 3)) });
            CDS3Decoder decoder = OpenBytes(file);
            if (fromDisk) {
                ASSERT_TRUE(decoder.Open(folder.Put("bad.ds3", std::string(file.begin(), file.end()))));
            }
            CImageTile1 bits;
            CImageTile8 values;
            CImage1 plainBits;
            CImage8 plain(7, 2);
            CImage8 grey(6, 2);
            EXPECT_TRUE(decoder.HasLayer(1)) << c.what;
            // Opened after the file and the decoder are built, so the peak covers the three
            // decodes alone. The limit of 1 MiB is far below the sizes the bad chunks claim.
            heap_peak::Scope heap;
            EXPECT_FALSE(decoder.DecodeTiles(bits, values, 1)) << c.what;
            EXPECT_FALSE(decoder.DecodeGrayAndMask(plainBits, plain, 1)) << c.what;
            EXPECT_FALSE(decoder.DecodeGray(grey, 1)) << c.what;
            EXPECT_LT(heap.Peak(), 1 << 20) << c.what;
            EXPECT_EQ(grey.width, 6) << c.what;
            // The first nine cases are the layout ones, found before the image is sized. A layout
            // case added to the table must raise this index, or the size check is lost for the
            // last of them.
            if (&c < &cases[9]) {
                EXPECT_EQ(plain.width, 7) << c.what;
            }
        }
    }
}

TEST(CDS3Decoder, WalkEndsAtLengthsThatGoBackwards)
{
    // Taking the header from the total gives 20 - 56 = -36 in the first case; the second has a
    // negative header length. The walk must stop there, so neither the foreign chunk nor the good
    // one behind it is found.
    const struct {
        int32_t header, total;
    } cases[] = { { 56, 20 }, { -4, 8 } };
    for (const auto& c : cases) {
        Ds3Chunk foreign = Ds3Image(3, 4, 4, 128, Bytes(16, 1));
        foreign.headerLength = c.header;
        foreign.totalLength = c.total;
        const Bytes file = Ds3File({ foreign, Ds3Image(1, 4, 4, 128, Bytes(16, 2)) });
        CDS3Decoder decoder = OpenBytes(file);
        EXPECT_FALSE(decoder.HasLayer(3));
        EXPECT_FALSE(decoder.HasLayer(1));
    }
}

TEST(CDS3Decoder, ManyChunksWalkToTheEnd)
{
    // 20,000 one-pixel chunks lie in front of the wanted one, so a walk with a small cap, or one
    // that used stack for each chunk, would not arrive.
    const Ds3Chunk tiny = Ds3Image(2, 1, 1, 1, { 0 });
    std::vector<Ds3Chunk> chunks(20000, tiny);
    chunks.push_back(Ds3Image(4, 3, 1, 1, { 1, 2, 3 }));
    const Bytes file = Ds3File(chunks);
    CDS3Decoder decoder = OpenBytes(file);
    // An absent id forces a walk over the whole file; the decode after it shows that the search
    // starts from the top again.
    EXPECT_FALSE(decoder.HasLayer(0));
    CImage8 grey;
    ASSERT_TRUE(decoder.DecodeGray(grey, 4));
    EXPECT_EQ(grey.GetPixel(2, 0), 3);
}

} // namespace
} // namespace kiln
