/*
 * Decodes Targa files built byte by byte in memory and compares pixels, result codes and leftovers
 * with values worked out by hand. Most tests fill a THeader, let Tga join it to a body, and then
 * take one of two ways in: Load for a finished CImage32, or TgaRead for the record and its exact
 * code. The record is then handed to the lower calls that address, expand or free it. Later tests
 * cover decoding into tiles and loading from a path. The tile test alone swaps the tick source and
 * keeps state in statics, so it has to reset both between and after its loads.
 */
#include "fileio/TgaCodec.h"

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"

#include "support/ScratchFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using Bytes = std::vector<uint8_t>;

// The defaults make a valid 1 x 1 picture, uncompressed 24-bit true colour with the top row first,
// so a test sets only what it is about. The members are not in file order; Tga puts them there.
struct THeader {
    uint8_t type = 2;
    uint8_t mapType = 0;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t entryBits = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t bits = 24;
    // Bit 0x20 means the top row is stored first and bit 0x10 that rows run right to left.
    uint8_t descriptor = 0x20;
    uint8_t idLength = 0;
};

// Targa numbers are little-endian: a width of 300 (0x012C) goes out as 0x2C, 0x01.
void Put16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The header followed by body (identification, colour map and pixels as given).
Bytes Tga(const THeader& h, const Bytes& body)
{
    // The header comes to 18 bytes: these three, five for the colour map and ten for the image.
    // Nothing is checked against the body, which lets a test state sizes that its data does not
    // honour.
    Bytes out { h.idLength, h.mapType, h.type };
    Put16(out, h.mapFirst);
    Put16(out, h.mapLength);
    out.push_back(h.entryBits);
    Put16(out, 5); // origin, not used
    Put16(out, 9);
    Put16(out, h.width);
    Put16(out, h.height);
    out.push_back(h.bits);
    out.push_back(h.descriptor);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Gives only success or failure; a test that needs the reason calls TgaRead or ReadCode.
bool Load(CImage32& image, const Bytes& file)
{
    return LoadTgaData(&image, file.data(), file.size());
}

int ReadCode(const Bytes& file)
{
    TgaImage image;
    TgaSource source { file.data(), file.size(), 0 };
    return TgaRead(image, source);
}

// Four distinct 24-bit pixels p0..p3 stored in file order as a 2 x 2 picture.
const Bytes kFour { 1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 32, 33 };
// Stored bytes run blue, green, red, and the colour word has blue lowest: 11, 12, 13 become
// 0xFF0D0C0B. The alpha is 0xFF because 24-bit pixels carry none.
constexpr uint32_t kP0 = 0xFF030201, kP1 = 0xFF0D0C0B, kP2 = 0xFF171615, kP3 = 0xFF21201F;

TEST(TgaCodec, OrientationBitsPutTheFirstStoredPixelWhereTheyDescribe)
{
    struct Case {
        uint8_t descriptor;
        uint32_t topLeft, topRight, bottomLeft;
    };
    // Three corners are enough to tell the four orientations apart. With 0x10 both directions are
    // reversed: p0 lands at the bottom right, so the top row reads p3, p2 and the bottom row p1,
    // p0.
    const Case cases[] = {
        { 0x20, kP0, kP1, kP2 }, // top-down
        { 0x00, kP2, kP3, kP0 }, // bottom-up: the last stored row is row 0
        { 0x30, kP1, kP0, kP3 }, // top-down, right to left
        { 0x10, kP3, kP2, kP1 },
    };
    for (const Case& c : cases) {
        THeader h;
        h.width = 2;
        h.height = 2;
        h.descriptor = c.descriptor;
        CImage32 image;
        // The braces turn the uint8_t into an int, which prints as a number; streamed as it is, it
        // would print as a character.
        ASSERT_TRUE(Load(image, Tga(h, kFour))) << int { c.descriptor };
        EXPECT_EQ(image.GetPixel(0, 0), c.topLeft) << int { c.descriptor };
        EXPECT_EQ(image.GetPixel(1, 0), c.topRight) << int { c.descriptor };
        EXPECT_EQ(image.GetPixel(0, 1), c.bottomLeft) << int { c.descriptor };
    }
}

TEST(TgaCodec, PixelsOfEachDepthConvert)
{
    struct Case {
        uint8_t bits;
        Bytes pixel;
        uint32_t expected;
    };
    // A 16-bit pixel is a little-endian word with red in bits 10 to 14, green in 5 to 9 and blue
    // in 0 to 4. Bytes 0x23, 0x41 give 0x4123; its green is 9, which widens to 9 << 3 | 9 >> 2 =
    // 74 = 0x4A. Only the 32-bit case takes its alpha from the file.
    const Case cases[] = {
        { 8, { 0x40 }, 0xFF404040 },
        // Five bits widen with their top bits repeated: 31 is 255, not 248.
        { 16, { 0xFF, 0x7F }, 0xFFFFFFFF }, // 0x7FFF: white
        { 16, { 0x00, 0x80 }, 0xFF000000 }, // the attribute bit alone is opaque black
        { 16, { 0x22, 0x7C }, 0xFFFF0810 }, // red 31, green 1, blue 2
        { 16, { 0x23, 0x41 }, 0xFF844A18 }, // red 16, green 9, blue 3
        { 24, { 1, 2, 3 }, 0xFF030201 },
        { 32, { 1, 2, 3, 0x80 }, 0x80030201 },
    };
    for (const Case& c : cases) {
        THeader h;
        h.bits = c.bits;
        // A single 8-bit sample without a map is grey, image type 3; the other depths are true
        // colour, type 2.
        h.type = c.bits == 8 ? 3 : 2;
        CImage32 image;
        ASSERT_TRUE(Load(image, Tga(h, c.pixel))) << int { c.bits };
        EXPECT_EQ(image.GetPixel(0, 0), c.expected) << int { c.bits };
    }
}

TEST(TgaCodec, RunAndRawPacketsFillRowsAcrossTheirEnds)
{
    THeader h;
    // Type 10 is run-length coded true colour. A packet byte with its top bit set repeats one
    // pixel, otherwise literal pixels follow; the low seven bits are the count less one. So 0x83
    // repeats 4, 0x02 brings 3 and 0x00 brings 1, which makes the 8 pixels of 4 x 2.
    h.type = 10;
    h.width = 4;
    h.height = 2;
    h.bits = 24;
    // A run of 4 of p0 followed by a raw packet of p1..p3 and one of p0 again.
    const Bytes body { 0x83, 1, 2, 3, 0x02, 11, 12, 13, 21, 22, 23, 31, 32, 33, 0x00, 1, 2, 3 };
    CImage32 image;
    ASSERT_TRUE(Load(image, Tga(h, body)));
    const uint32_t expected[2][4] = { { kP0, kP0, kP0, kP0 }, { kP1, kP2, kP3, kP0 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.GetPixel(x, y), expected[y][x]) << x << "," << y;
}

TEST(TgaCodec, ColourMapsExpandToTheirEntries)
{
    // 16-bit entries from index 0: the pixels convert as 16-bit.
    THeader h;
    h.type = 1;
    h.mapType = 1;
    h.mapLength = 2;
    h.entryBits = 16;
    h.width = 3;
    h.bits = 8;
    CImage32 image;
    // Four bytes of map come first: entry 0 is 0x7FFF, entry 1 is 0x7C22. The last three bytes are
    // the pixels, indices 1, 0, 1.
    ASSERT_TRUE(Load(image, Tga(h, { 0xFF, 0x7F, 0x22, 0x7C, 1, 0, 1 })));
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFF0810u);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(2, 0), 0xFFFF0810u);

    // Entries from index 2 on: an index below it finds zero, 32-bit entries keep alpha.
    h.mapFirst = 2;
    h.entryBits = 32;
    h.idLength = 3;
    // The header still has a map length of 2 and a width of 3 from above. After three
    // identification bytes come the entries for indices 2 and 3, then the pixels 3, 2, 1. Index 3
    // therefore takes the second entry, 4, 5, 6, 0x90.
    ASSERT_TRUE(Load(image, Tga(h, { 'a', 'b', 'c', 1, 2, 3, 0x40, 4, 5, 6, 0x90, 3, 2, 1 })));
    EXPECT_EQ(image.GetPixel(0, 0), 0x90060504u);
    EXPECT_EQ(image.GetPixel(1, 0), 0x40030201u);
    EXPECT_EQ(image.GetPixel(2, 0), 0x00000000u);

    // Index = first + length lies past the map.
    TgaImage record;
    const Bytes file = Tga(h, { 'a', 'b', 'c', 1, 2, 3, 0x40, 4, 5, 6, 0x90, 3, 4, 2 });
    TgaSource source { file.data(), file.size(), 0 };
    // Reading does not look at the indices, so index 4 (2 + 2) passes here and is found only on
    // expansion. Load needs the finished pixels and so fails on the same file.
    ASSERT_EQ(TgaRead(record, source), kTgaOk);
    EXPECT_EQ(std::string(record.idData.begin(), record.idData.end()), "abc");
    EXPECT_EQ(TgaExpandColorMap(record), kTgaIndexOutsideMap);
    EXPECT_FALSE(Load(image, file));

    TgaImage trueColour;
    // This record has no buffers at all, yet the code must name the image type as the reason.
    trueColour.imageType = 2;
    EXPECT_EQ(TgaExpandColorMap(trueColour), kTgaNotMapped);
}

TEST(TgaCodec, MalformedFilesGiveTheirCodes)
{
    THeader ok;
    ok.width = 2;
    const Bytes twoPixels { 1, 2, 3, 4, 5, 6 };
    // Works on a copy of ok, so a change made for one case never reaches another. Cases that
    // assign mapped to h replace the whole header and then alter one field of it.
    auto with = [&](auto change) {
        THeader h = ok;
        change(h);
        return h;
    };
    // A whole body for this header is 2 x 3 bytes of map and 2 index bytes. The "map cut" case
    // gives 5, one short of the map alone.
    THeader mapped = with([](THeader& h) { h.type = 1, h.mapType = 1, h.mapLength = 2, h.entryBits = 24, h.bits = 8; });
    THeader rle = with([](THeader& h) { h.type = 10; });
    const Bytes header = Tga(ok, {});
    struct Case {
        const char* what;
        Bytes file;
        int code;
    };
    // Where a header is wrong and the data short as well, the header's code must win: mapped
    // 16-bit pixels would need 6 + 4 bytes and get 6, yet give kTgaBadPixelBits. The size limit
    // lies between 32760, which gets as far as the short read, and 32761. The picture is 2 pixels
    // wide, so packet 0x81 fills it exactly and 0x82 is one pixel too long. "raw past the end"
    // supplies all its 9 pixel bytes, so only the count can be at fault.
    const Case cases[] = {
        { "whole", Tga(ok, twoPixels), kTgaOk },
        { "header cut", Bytes(header.begin(), header.begin() + 17), kTgaShortRead },
        { "pixels cut", Tga(ok, { 1, 2, 3, 4, 5 }), kTgaShortRead },
        { "identification cut", Tga(with([](THeader& h) { h.idLength = 9; }), twoPixels), kTgaShortRead },
        { "map cut", Tga(mapped, { 1, 2, 3, 4, 5 }), kTgaShortRead },
        { "map type 2", Tga(with([](THeader& h) { h.mapType = 2; }), twoPixels), kTgaBadColorMapType },
        { "image type 4", Tga(with([](THeader& h) { h.type = 4; }), twoPixels), kTgaBadImageType },
        { "image type 0", Tga(with([](THeader& h) { h.type = 0; }), twoPixels), kTgaNoImageData },
        { "mapped, no map", Tga(with([](THeader& h) { h.type = 9, h.bits = 8; }), twoPixels), kTgaMappedWithoutMap },
        { "map, not mapped", Tga(with([](THeader& h) { h.mapType = 1, h.mapLength = 1, h.entryBits = 24; }), twoPixels),
            kTgaMapWithoutMapping },
        { "map length 0", Tga(with([&](THeader& h) { h = mapped, h.mapLength = 0; }), twoPixels), kTgaEmptyColorMap },
        { "15-bit entries", Tga(with([&](THeader& h) { h = mapped, h.entryBits = 15; }), twoPixels), kTgaBadEntryBits },
        { "width 0", Tga(with([](THeader& h) { h.width = 0; }), twoPixels), kTgaBadSize },
        { "height 0", Tga(with([](THeader& h) { h.height = 0; }), twoPixels), kTgaBadSize },
        { "width 32761", Tga(with([](THeader& h) { h.width = 32761; }), twoPixels), kTgaBadSize },
        { "height 65535", Tga(with([](THeader& h) { h.height = 65535; }), twoPixels), kTgaBadSize },
        { "15-bit pixels", Tga(with([](THeader& h) { h.bits = 15; }), twoPixels), kTgaBadPixelBits },
        { "mapped 16-bit pixels", Tga(with([&](THeader& h) { h = mapped, h.bits = 16; }), twoPixels),
            kTgaBadPixelBits },
        // 32760 x 32760 claimed by a few bytes: refused before any buffer is had.
        { "huge, short", Tga(with([](THeader& h) { h.width = h.height = 32760; }), twoPixels), kTgaShortRead },
        { "huge, one run", Tga(with([](THeader& h) { h.type = 10, h.width = h.height = 32760; }), { 0xFF, 1, 2, 3 }),
            kTgaShortRead },
        { "rle whole", Tga(rle, { 0x81, 1, 2, 3 }), kTgaOk },
        { "run past the end", Tga(rle, { 0x82, 1, 2, 3 }), kTgaRunTooLong },
        { "run after a full raw", Tga(rle, { 0x00, 1, 2, 3, 0x81, 1, 2, 3 }), kTgaRunTooLong },
        { "raw past the end", Tga(rle, { 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9 }), kTgaRunTooLong },
        { "no packet", Tga(rle, {}), kTgaShortRead },
        { "run pixel cut", Tga(rle, { 0x81, 1, 2 }), kTgaShortRead },
        { "raw pixels cut", Tga(rle, { 0x01, 1, 2, 3, 4, 5 }), kTgaShortRead },
    };
    for (const Case& c : cases) {
        // Every file goes both ways, so Load must succeed exactly where TgaRead gives kTgaOk.
        EXPECT_EQ(ReadCode(c.file), c.code) << c.what;
        CImage32 image;
        EXPECT_EQ(Load(image, c.file), c.code == kTgaOk) << c.what;
    }
}

TEST(TgaCodec, FailedReadsFreeTheRecordAndLeaveTheOutput)
{
    THeader h;
    h.idLength = 2;
    h.width = 2;
    // Two pixels need 6 bytes and only 3 follow the identification. The identification itself is
    // complete, so the empty idData below shows that a late failure also drops what was already
    // read.
    const Bytes file = Tga(h, { 'x', 'y', 1, 2, 3 });
    TgaImage record;
    TgaSource source { file.data(), file.size(), 0 };
    EXPECT_EQ(TgaRead(record, source), kTgaShortRead);
    EXPECT_TRUE(record.idData.empty());
    EXPECT_TRUE(record.pixels.empty());

    CImage32 image;
    // The size differs from the file's 2 x 1, so a loader that resized before the data proved
    // whole would be noticed.
    ASSERT_TRUE(image.Resize(3, 5));
    image.SetPixel(2, 4, 0x12345678);
    EXPECT_FALSE(Load(image, file));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.GetPixel(2, 4), 0x12345678u);
}

// The address of a pixel follows the record's orientation as the loader
// places pixels: the first stored pixel at each corner the bits describe.
TEST(TgaCodec, PixelAddressFollowsTheOrientationBits)
{
    struct Case {
        uint8_t descriptor;
        uint8_t topLeft, topRight, bottomLeft; // first bytes of the stored pixels
    };
    // The same placements as in the loader's test, named by the first byte of each stored pixel:
    // p0 to p3 begin with 1, 11, 21 and 31.
    const Case cases[] = {
        { 0x20, 1, 11, 21 },
        { 0x00, 21, 31, 1 },
        { 0x30, 11, 1, 31 },
        { 0x10, 31, 21, 11 },
    };
    for (const Case& c : cases) {
        THeader h;
        h.width = 2;
        h.height = 2;
        h.descriptor = c.descriptor;
        const Bytes file = Tga(h, kFour);
        TgaImage record;
        TgaSource source { file.data(), file.size(), 0 };
        ASSERT_EQ(TgaRead(record, source), kTgaOk) << int { c.descriptor };
        const uint8_t* at[]
            = { TgaPixelAddress(record, 0, 0), TgaPixelAddress(record, 1, 0), TgaPixelAddress(record, 0, 1) };
        // The addresses are read through below, so a null one has to end the test here.
        ASSERT_TRUE(at[0] && at[1] && at[2]) << int { c.descriptor };
        EXPECT_EQ(*at[0], c.topLeft) << int { c.descriptor };
        EXPECT_EQ(*at[1], c.topRight) << int { c.descriptor };
        EXPECT_EQ(*at[2], c.bottomLeft) << int { c.descriptor };
    }
}

TEST(TgaCodec, PixelAddressAndGetPixelRefuseWhatIsOutside)
{
    THeader h;
    h.width = 2;
    h.height = 2;
    const Bytes file = Tga(h, kFour);
    TgaImage record;
    TgaSource source { file.data(), file.size(), 0 };
    ASSERT_EQ(TgaRead(record, source), kTgaOk);
    EXPECT_EQ(TgaPixelAddress(record, 2, 0), nullptr);
    EXPECT_EQ(TgaPixelAddress(record, 0, -1), nullptr);
    uint8_t red = 0;
    // Pixel (1, 1) is p3, stored as 31, 32, 33, and red is its third byte. Null outputs are
    // allowed for the channels not wanted.
    EXPECT_EQ(TgaGetPixel(TgaPixelAddress(record, 1, 1), 24, nullptr, nullptr, &red, nullptr), kTgaOk);
    EXPECT_EQ(red, 33);
    EXPECT_EQ(TgaGetPixel(TgaPixelAddress(record, 1, 1), 15, nullptr, nullptr, &red, nullptr), kTgaBadPixelBits);
    TgaFree(record);
    EXPECT_TRUE(record.pixels.empty());
    // A record whose buffers do not match its header gives no address and no expansion.
    EXPECT_EQ(TgaPixelAddress(record, 1, 1), nullptr);
    // The fields now describe one-byte indices and a map of a single 3-byte entry, with neither
    // buffer present. The buffers are then added one at a time: expansion reports a short read
    // until both exist, then replaces the 4 indices with 4 x 3 = 12 colour bytes.
    record.imageType = 1;
    record.pixelBits = 8;
    record.colorMapEntryBits = 24;
    record.colorMapLength = 1;
    EXPECT_EQ(TgaExpandColorMap(record), kTgaShortRead);
    record.pixels.assign(4, 0);
    EXPECT_EQ(TgaExpandColorMap(record), kTgaShortRead);
    record.colorMap.assign(3, 7);
    EXPECT_EQ(TgaExpandColorMap(record), kTgaOk);
    EXPECT_EQ(record.pixels, std::vector<uint8_t>(12, 7));
}

// Rows decoded straight into tiles give the plain decoder's pixels, runs
// carried across row ends included, with progress after each row; a stop
// leaves no tiles.
TEST(TgaCodec, RowsGoIntoTilesWithProgressAndStop)
{
    // 300 x 5 at 24 bits, bottom row first, right to left: one run of 700
    // pixels in packets of 128 crossing three row ends, then raw pixels.
    THeader h;
    h.type = 10;
    h.width = 300;
    h.height = 5;
    h.descriptor = 0x10;
    Bytes body;
    // 700 is 5 x 128 + 60, so the last packet byte is 0x80 | 59. Neither 128 nor 700 is a multiple
    // of the width 300, which makes packets straddle row ends.
    for (int left = 700; left > 0; left -= 128) {
        const int n = std::min(left, 128);
        body.insert(body.end(), { uint8_t(0x80 | (n - 1)), 7, 8, 9 });
    }
    // 700 + 800 fills the 1500 pixels exactly. The first byte counts within a packet and the third
    // differs from packet to packet, so no two raw pixels are equal and a misplaced one shows up
    // in the comparison.
    for (int left = 800; left > 0; left -= 128) {
        const int n = std::min(left, 128);
        body.push_back(uint8_t(n - 1));
        for (int i = 0; i < n; ++i)
            body.insert(body.end(), { uint8_t(i), uint8_t(n), uint8_t(left >> 4) });
    }
    const Bytes file = Tga(h, body);
    CImage32 plain;
    ASSERT_TRUE(Load(plain, file));
    // With descriptor 0x10 the first stored pixel, part of the run, belongs at the bottom right,
    // and the last stored one, a raw pixel, at the top left.
    EXPECT_EQ(plain.GetPixel(299, 4), 0xFF090807u);
    EXPECT_NE(plain.GetPixel(0, 0), 0xFF090807u);

    // Statics can be used by the callback without a capture. They outlive each load, so percents
    // is cleared before every watched one.
    static std::vector<double> percents;
    static size_t stopAt = 0;
    const ProgressCallback watch = [](TProgressInfo info) {
        percents.push_back(info.percent);
        // Returning false asks for a stop. With stopAt at 2 the second report is the first to do
        // so, hence exactly two entries; 0 means run to the end.
        return stopAt == 0 || percents.size() < stopAt;
    };
    // Each reading is 1000 ticks after the last, so reports do not depend on how fast the machine
    // decodes.
    SetTickSource([] {
        static uint32_t now = 0;
        return now += 1000;
    });
    CImageTile32 tiles;
    percents.clear();
    ASSERT_TRUE(LoadTgaTiles(tiles, file.data(), file.size(), watch));
    // Five rows, one report after each, 100 / 5 = 20 percent apart.
    EXPECT_EQ(percents, (std::vector<double> { 20, 40, 60, 80, 100 }));
    ASSERT_EQ(tiles.Width(), 300);
    ASSERT_EQ(tiles.Height(), 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 300; ++x)
            ASSERT_EQ(tiles.GetPixel(x, y), plain.GetPixel(x, y)) << x << ", " << y;

    // tiles still holds the whole picture from the first load, so the count of 0 below means that
    // the stopped load dropped the old tiles too.
    percents.clear();
    stopAt = 2;
    EXPECT_FALSE(LoadTgaTiles(tiles, file.data(), file.size(), watch));
    EXPECT_EQ(percents.size(), 2u);
    EXPECT_EQ(tiles.CountTiles(), 0);
    stopAt = 0;
    // Without this the made-up clock would stay in place after the test.
    SetTickSource(nullptr);

    // A file cut inside its packets leaves no tiles either.
    EXPECT_FALSE(LoadTgaTiles(tiles, file.data(), file.size() - 5, nullptr));
    EXPECT_EQ(tiles.CountTiles(), 0);
}

TEST(TgaCodec, LoadTgaFileReadsAFileAndRefusesWhatItCannot)
{
    test::ScratchFolder folder;
    THeader h;
    h.width = 2;
    h.height = 2;
    // Bottom row first: p0 and p1 form row 1, so pixel (1, 1) is p1.
    h.descriptor = 0;
    const Bytes bytes = Tga(h, kFour);
    const std::string path = folder.Put("a.tga", std::string(bytes.begin(), bytes.end()));
    CImage32 image;
    ASSERT_TRUE(LoadTgaFile(&image, path));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.GetPixel(1, 1), kP1);
    EXPECT_FALSE(LoadTgaFile(nullptr, path));
    EXPECT_FALSE(LoadTgaFile(&image, folder / "missing.tga"));
}

} // namespace
} // namespace kiln
