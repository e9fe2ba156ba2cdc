/*
 * Checks reading, probing and writing of BMP pictures against files assembled byte by byte from a
 * fixture and, where a path is needed, put in a scratch folder. Header probing comes first, then
 * the readers tied to one depth, the loaders that take many depths and codings into a flat or a
 * tiled image, the pattern loaders, and last the 24-bit writer. Colour results are 0xAARRGGBB with
 * opaque alpha unless the header names an alpha mask, while grey and 1-bit results are ink, so
 * black is 255 or 1. Tests that install a message box backend or a tick source change state shared
 * by the whole program and must put it back before they end.
 */
#include "fileio/BmpFile.h"

#include "fileio/ImageWriters.h"
#include "image/CImage1.h"
#include "image/CImage8.h"

#include "image/AllocationLimit.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/DibHeader.h"
#include "image/ImportBudget.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include "fileio/BmpFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kiln {
namespace {

using test::BmpFixture;
using test::ScratchFolder;

// Builds an 8-bit picture whose size follows from its rows, so there must be at least one row and
// the first sets the width. The sizes are taken before the vectors are moved from; reading them
// afterwards could give zero. Tests that need a file that disagrees with itself change the fields
// after this call.
BmpFixture Eight(std::vector<uint32_t> palette, std::vector<std::vector<uint8_t>> rows)
{
    BmpFixture b;
    b.bits = 8;
    b.width = int32_t(rows[0].size());
    b.height = int32_t(rows.size());
    b.colorsUsed = uint32_t(palette.size());
    b.palette = std::move(palette);
    b.rows = std::move(rows);
    return b;
}

// Every case runs through one loop that compares the return value and all three outputs, including
// those of refused files. A file with a readable header still reports its depth when it is
// refused, while one without the signature or too short for the headers reports 0.
TEST(ProbeBmpFile, ReportsDepthCompressionAndColour)
{
    struct Case {
        const char* name;
        std::string file;
        bool result;
        int32_t bits;
        bool compressed;
        bool coloured;
    };
    std::vector<Case> cases;
    const BmpFixture grey = Eight({ 0x000000, 0x808080, 0xFFFFFF }, { { 0, 1, 2 } });
    cases.push_back({ "grey palette", grey.Build(), true, 8, false, false });
    {
        BmpFixture b = grey;
        // One entry with unequal channels is enough to make the whole palette count as coloured,
        // even with black and white beside it.
        b.palette[1] = 0x0A140A; // (10, 20, 10)
        cases.push_back({ "one coloured entry", b.Build(), true, 8, false, true });
    }
    {
        // Colour count 0 reads 256 entries: the last one is coloured.
        BmpFixture b = grey;
        b.colorsUsed = 0;
        // The new entries are filled with grey 0x101010 and the first three are kept, so the
        // answer hangs on entry 255 alone. A probe that stopped at the stored count of 0, or at
        // the first few entries, would miss it.
        b.palette.resize(256, 0x101010);
        b.palette[255] = 0x102030;
        cases.push_back({ "colour count 0", b.Build(), true, 8, false, true });
        b.palette[255] = 0x303030;
        cases.push_back({ "colour count 0, all grey", b.Build(), true, 8, false, false });
    }
    {
        // The palette follows a longer header.
        BmpFixture b = grey;
        b.headerSize = 124;
        b.palette[2] = 0x00FF00;
        cases.push_back({ "version 5 header", b.Build(), true, 8, false, true });
    }
    {
        std::string file = grey.Build();
        // Three palette entries take 12 bytes, but only 10 are left after the 14-byte file header
        // and the 40-byte info header. The probe must fail on the short palette and still report 8
        // bits.
        cases.push_back({ "palette cut", file.substr(0, 14 + 40 + 10), false, 8, false, false });
        // Offset 14 holds the info header's own size. With a value this close to 2^32, adding 14
        // in 32 bits would wrap round to a small palette offset, so the file has to be refused.
        BmpFixture::Put32(file, 14, 0xFFFFFFF0);
        cases.push_back({ "header longer than any", file, false, 8, false, false });
    }
    {
        BmpFixture b = grey;
        b.colorsUsed = 300;
        cases.push_back({ "palette over 256", b.Build(), false, 8, false, false });
    }
    {
        BmpFixture b = grey;
        b.compression = kDibRle8;
        // A run of three pixels of index 1, then the end mark. The probe refuses run-length files
        // but still reports the depth and sets the compressed flag.
        b.coded = { 3, 1, 0, 1 };
        cases.push_back({ "run-length", b.Build(), false, 8, true, false });
    }
    // These depths are valid but not accepted here: the result is false and the depth is still
    // given, so a caller can tell them from a file that is no BMP.
    for (uint16_t bits : { 16, 32 }) {
        BmpFixture b;
        b.bits = bits;
        b.rows = { std::vector<uint8_t>(bits / 8, 0) };
        cases.push_back({ bits == 16 ? "16 bits" : "32 bits", b.Build(), false, bits, false, false });
    }
    {
        BmpFixture b;
        b.rows = { { 1, 2, 3 } };
        cases.push_back({ "24 bits", b.Build(), true, 24, false, false });
        std::string file = b.Build();
        file[0] = 'X';
        cases.push_back({ "no signature", file, false, 0, false, false });
        cases.push_back({ "shorter than 54 bytes", b.Build().substr(0, 53), false, 0, false, false });
        b.bits = 1;
        b.palette = { 0, 0xFFFFFF };
        b.rows = { { 0x80 } };
        cases.push_back({ "1 bit", b.Build(), true, 1, false, false });
    }
    const ScratchFolder folder;
    for (const Case& c : cases) {
        // The outputs start at values that differ from the expected ones in most cases, so a probe
        // that returns without writing them is caught.
        int32_t bits = -1;
        bool compressed = true;
        bool coloured = true;
        EXPECT_EQ(ProbeBmpFile(folder.Put("p.bmp", c.file), bits, compressed, coloured), c.result) << c.name;
        EXPECT_EQ(bits, c.bits) << c.name;
        EXPECT_EQ(compressed, c.compressed) << c.name;
        EXPECT_EQ(coloured, c.coloured) << c.name;
    }
}

// The same pixels are expected whichever way the rows are stored. Bytes 1, 2, 3 are blue, green
// and red, so they come back as 0xFF030201 with full alpha added.
TEST(ReadBmp, ColourReadersGiveOpaqueColourRowsTheRightWayUp)
{
    const ScratchFolder folder;
    BmpFixture rgb;
    rgb.width = 2;
    rgb.height = 2;
    rgb.rows = { { 1, 2, 3, 4, 5, 6 }, { 7, 8, 9, 10, 11, 12 } }; // B, G, R
    // Width 3 at 8 bits: one padding byte a row.
    const BmpFixture indexed = Eight({ 0x112233, 0x445566, 0x778899 }, { { 2, 1, 0 }, { 0, 0, 1 } });
    struct Case {
        const char* name;
        BmpFixture file;
        // A plain function pointer lets one loop drive both readers, which works only while their
        // signatures stay the same.
        bool (*read)(CImageTile32*, const std::string&, int32_t&, ProgressCallback);
        std::vector<std::vector<uint32_t>> expected;
    };
    BmpFixture topDown = rgb;
    // A negative height marks rows stored from the top down. The picture and the expected values
    // do not change, and the image must report a height of 2, not -2.
    topDown.height = -2;
    BmpFixture gapped = indexed;
    // Pixel data need not follow the palette directly, so the reader has to go by the pixel offset
    // in the file header and not by the end of the palette.
    gapped.gap = 6;
    const Case cases[] = {
        { "24 bits", rgb, ReadBmp24, { { 0xFF030201, 0xFF060504 }, { 0xFF090807, 0xFF0C0B0A } } },
        { "24 bits top-down", topDown, ReadBmp24, { { 0xFF030201, 0xFF060504 }, { 0xFF090807, 0xFF0C0B0A } } },
        { "8-bit colour", indexed, ReadBmp8Colour,
            { { 0xFF778899, 0xFF445566, 0xFF112233 }, { 0xFF112233, 0xFF112233, 0xFF445566 } } },
        { "8-bit colour after a gap", gapped, ReadBmp8Colour,
            { { 0xFF778899, 0xFF445566, 0xFF112233 }, { 0xFF112233, 0xFF112233, 0xFF445566 } } },
    };
    for (const Case& c : cases) {
        CImageTile32 image;
        int32_t dpi = 0;
        ASSERT_TRUE(c.read(&image, folder.Put("c.bmp", c.file.Build()), dpi, nullptr)) << c.name;
        ASSERT_EQ(image.Width(), int32_t(c.expected[0].size())) << c.name;
        ASSERT_EQ(image.Height(), 2) << c.name;
        for (size_t y = 0; y < 2; ++y)
            for (size_t x = 0; x < c.expected[y].size(); ++x)
                EXPECT_EQ(image.GetPixel(int32_t(x), int32_t(y)), c.expected[y][x]) << c.name << " " << x << "," << y;
    }
}

// Grey readers give ink, the inverse of brightness: black 0x000000 becomes 255 and white becomes
// 0.
TEST(ReadBmp, GreyPaletteGivesInk)
{
    const ScratchFolder folder;
    // The third entry is not grey: its ink is 255 minus the mean.
    BmpFixture b = Eight({ 0x000000, 0xFFFFFF, 0x0A1E3C, 0x404040 }, { { 0, 1, 2 }, { 3, 1, 250 } });
    CImageTile8 image;
    int32_t dpi = 0;
    ASSERT_TRUE(ReadBmp8Grey(&image, folder.Put("g.bmp", b.Build()), dpi, nullptr));
    EXPECT_EQ(image.GetPixel(0, 0), 255);
    EXPECT_EQ(image.GetPixel(1, 0), 0);
    // The channels 10, 30 and 60 have a mean of 33, so the ink is 222. Weighted luminance would
    // give another value.
    EXPECT_EQ(image.GetPixel(2, 0), 255 - (10 + 30 + 60) / 3);
    EXPECT_EQ(image.GetPixel(0, 1), 255 - 64);
    EXPECT_EQ(image.GetPixel(2, 1), 255) << "an index past the palette is black";
}

// A set bit in the result means the darker of the two palette colours, not index 1. Both palette
// orders are run on the same pixel bytes, so the results must be exact opposites.
TEST(ReadBmp, OneBitSetsTheDarkerColour)
{
    const ScratchFolder folder;
    struct Case {
        const char* name;
        std::vector<uint32_t> palette;
        uint8_t leftBottom; // the bottom row's first pixel
        uint8_t rightTop;
    };
    const Case cases[] = {
        { "black, white", { 0x000000, 0xFFFFFF }, 0, 1 },
        { "white, black", { 0xFFFFFF, 0x000000 }, 1, 0 },
    };
    for (const Case& c : cases) {
        BmpFixture b;
        b.bits = 1;
        b.width = 10;
        b.height = 2;
        b.palette = c.palette;
        // Bits run from the high end of each byte: 0x80 sets pixel 0 and 0x40 in the second byte
        // sets pixel 9. In the bottom row these two have index 1 and pixel 1 has index 0; the top
        // row is index 0 throughout.
        b.rows = { { 0x00, 0x00 }, { 0x80, 0x40 } }; // top row, then the first row in the file
        CImageTile1 image;
        int32_t dpi = 0;
        ASSERT_TRUE(ReadBmp1(&image, folder.Put("1.bmp", b.Build()), dpi, nullptr)) << c.name;
        EXPECT_EQ(image.GetPixel(0, 1), c.leftBottom) << c.name;
        // Pixel 1 has the other index, so it must hold the opposite bit. This catches a reader
        // that fills the row with one value.
        EXPECT_EQ(image.GetPixel(1, 1), 1 - c.leftBottom) << c.name;
        EXPECT_EQ(image.GetPixel(9, 1), c.leftBottom) << c.name;
        EXPECT_EQ(image.GetPixel(9, 0), c.rightTop) << c.name;
    }
}

TEST(ReadBmp, ResolutionComesFromTheFile)
{
    const ScratchFolder folder;
    // Pixels per metre times 0.0254 gives dots per inch: 2835 gives 72.009, and 11811 gives
    // 299.9994, which is 300 only when rounded and 299 when cut off. A stored 0 stays 0 and is not
    // replaced by a default.
    const struct {
        int32_t ppm;
        int32_t dpi;
    } cases[] = { { 2835, 72 }, { 11811, 300 }, { 0, 0 } };
    for (const auto& c : cases) {
        BmpFixture b;
        b.pixelsPerMetreX = c.ppm;
        b.rows = { { 1, 2, 3 } };
        const std::string path = folder.Put("r.bmp", b.Build());
        CImageTile32 image;
        int32_t dpi = -1;
        ASSERT_TRUE(ReadBmp24(&image, path, dpi, nullptr));
        EXPECT_EQ(dpi, c.dpi) << c.ppm;
        // Another depth's reader refuses the file but reports the resolution.
        CImageTile8 grey;
        // Set back to -1 so that the value checked below must come from the refusing reader and
        // not from the successful read before it.
        dpi = -1;
        EXPECT_FALSE(ReadBmp8Grey(&grey, path, dpi, nullptr));
        EXPECT_EQ(dpi, c.dpi) << c.ppm;
    }
    CImageTile32 image;
    int32_t dpi = -1;
    EXPECT_FALSE(ReadBmp24(&image, folder / "missing.bmp", dpi, nullptr));
    // With no file to read, the resolution falls back to 96, unlike a file that stores 0.
    EXPECT_EQ(dpi, 96);
}

// Each case is decoded twice, into a flat image and into tiles, and the two must agree on every
// pixel. The table holds only the top row; the comparison with the tiles covers the rest.
TEST(LoadBmpFile, ReadsEveryDepthAndCodingOpaque)
{
    struct Case {
        const char* name;
        BmpFixture file;
        std::vector<uint32_t> expected; // the top row
    };
    std::vector<Case> cases;
    const std::vector<uint32_t> four = { 0x102030, 0x405060, 0x708090 };
    {
        BmpFixture b;
        b.bits = 4;
        b.width = 3;
        b.palette = four;
        b.colorsUsed = 3;
        b.rows = { { 0x21, 0x50 } };
        // The nibbles give indexes 2, 1 and 5. Index 5 lies past the three colours and reads as
        // opaque black, which the table writes as 0 and the loop below turns into 0xFF000000.
        cases.push_back({ "4 bits", b, { 0xFF708090, 0xFF405060, 0 } });
    }
    {
        BmpFixture b;
        b.bits = 4;
        b.width = 5;
        b.height = 2;
        b.compression = kDibRle4;
        b.palette = four;
        b.colorsUsed = 3;
        // Bottom row: three pixels alternating 1, 2 then an end of line;
        // top row: literal 2, 0, 1 then the end.
        b.coded = { 3, 0x12, 0, 0, 0, 3, 0x20, 0x10, 0, 1 };
        cases.push_back({ "run-length 4 bits", b, { 0xFF708090, 0xFF102030, 0xFF405060, 0xFF102030, 0xFF102030 } });
    }
    {
        BmpFixture b = Eight({ 0x0000FF, 0x00FF00, 0xFF0000 }, { { 0 } });
        b.width = 4;
        b.height = 2;
        b.compression = kDibRle8;
        b.rows.clear();
        // Bottom row: two of 1, a jump of one pixel and one row, then
        // literal 2, 0, 2 on the top row from x 3 on (the last is cut).
        b.coded = { 2, 1, 0, 2, 1, 1, 0, 3, 2, 0, 2, 0, 0, 1 };
        cases.push_back({ "run-length 8 bits", b, { 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000 } });
    }
    {
        BmpFixture b;
        b.headerSize = 12;
        b.bits = 8;
        b.width = 2;
        // A 12-byte header has no field for a colour count, so an 8-bit file carries all 256
        // entries, three bytes each where later headers use four.
        b.palette.assign(256, 0x010203);
        b.palette[7] = 0xA0B0C0;
        b.rows = { { 7, 1 } };
        cases.push_back({ "core header", b, { 0xFFA0B0C0, 0xFF010203 } });
    }
    {
        BmpFixture b;
        b.bits = 16;
        b.width = 2;
        // A 5-bit channel is shifted up and not stretched, so full blue, 31, becomes 31 x 8 = 248
        // or 0xF8, not 0xFF.
        b.rows = { { 0x1F, 0x00, 0x00, 0x7C } }; // 5-5-5: blue, red
        cases.push_back({ "16 bits", b, { 0xFF0000F8, 0xFFF80000 } });
    }
    {
        BmpFixture b;
        b.bits = 32;
        b.width = 2;
        b.rows = { { 1, 2, 3, 0x40, 4, 5, 6, 0 } }; // alpha bytes ignored
        cases.push_back({ "32 bits", b, { 0xFF030201, 0xFF060504 } });
    }
    {
        BmpFixture b;
        b.bits = 32;
        b.width = 1;
        b.compression = kDibBitfields;
        b.headerSize = 124;
        b.rows = { { 0x11, 0x22, 0x33, 0x44 } };
        std::string file = b.Build();
        // Masks inside the header: red in the low byte, blue in the high.
        BmpFixture::Put32(file, 14 + 40, 0x000000FF);
        BmpFixture::Put32(file, 14 + 44, 0x0000FF00);
        BmpFixture::Put32(file, 14 + 48, 0xFF000000);
        const ScratchFolder folder;
        CImage32 image;
        ASSERT_TRUE(LoadBmpFile(image, folder.Put("m.bmp", file)));
        EXPECT_EQ(image.GetPixel(0, 0), 0xFF112244u) << "version 5 masks";
    }
    const ScratchFolder folder;
    for (const Case& c : cases) {
        CImage32 image;
        const std::string bytes = c.file.Build();
        ASSERT_TRUE(LoadBmpFile(image, folder.Put("l.bmp", bytes))) << c.name;
        ASSERT_EQ(image.width, int32_t(c.expected.size())) << c.name;
        for (size_t x = 0; x < c.expected.size(); ++x)
            EXPECT_EQ(image.GetPixel(int32_t(x), 0), c.expected[x] ? c.expected[x] : 0xFF000000u) << c.name << " " << x;
        // The page road decodes into tiles: every pixel the same.
        CImageTile32 tiles;
        ASSERT_TRUE(LoadBmpTiles(tiles, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr))
            << c.name;
        ASSERT_EQ(tiles.Width(), image.width) << c.name;
        ASSERT_EQ(tiles.Height(), image.height) << c.name;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                EXPECT_EQ(tiles.GetPixel(x, y), image.GetPixel(x, y)) << c.name << " " << x << "," << y;
    }
}

// Alpha is kept when the header is long enough to hold an alpha mask and that mask is separate
// from the colour masks, even for uncompressed rows. A zero mask, or one that overlaps red, gives
// opaque pixels. The first pixel reads as 0x40030201, so its alpha byte is 0x40.
TEST(LoadBmpFile, KeepsAlphaWhereTheHeaderNamesIt)
{
    // Two pixels with alpha 0x40 and 0xC0; masks written into the header.
    struct Case {
        const char* name;
        uint32_t headerSize, compression, alphaMask;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        { "version 5, masks, alpha mask", 124, kDibBitfields, 0xFF000000, { 0x40030201, 0xC0060504 } },
        { "version 5, plain rows, alpha mask", 124, kDibRgb, 0xFF000000, { 0x40030201, 0xC0060504 } },
        { "version 4, alpha mask", 108, kDibBitfields, 0xFF000000, { 0x40030201, 0xC0060504 } },
        { "version 5 without alpha mask", 124, kDibBitfields, 0, { 0xFF030201, 0xFF060504 } },
        { "alpha mask over a colour", 124, kDibBitfields, 0x00FF0000, { 0xFF030201, 0xFF060504 } },
        { "info header", 40, kDibRgb, 0, { 0xFF030201, 0xFF060504 } },
    };
    const ScratchFolder folder;
    for (const Case& c : cases) {
        BmpFixture b;
        b.bits = 32;
        b.width = 2;
        b.headerSize = c.headerSize;
        b.compression = c.compression;
        b.rows = { { 1, 2, 3, 0x40, 4, 5, 6, 0xC0 } };
        std::string file = b.Build();
        // The masks lie 40 to 55 bytes into the header, so only headers of 56 bytes or more have
        // room for all four. With a 40-byte header these writes would land beyond it, on the pixel
        // data.
        if (c.headerSize >= 56) {
            BmpFixture::Put32(file, 14 + 40, 0x00FF0000);
            BmpFixture::Put32(file, 14 + 44, 0x0000FF00);
            BmpFixture::Put32(file, 14 + 48, 0x000000FF);
            BmpFixture::Put32(file, 14 + 52, c.alphaMask);
        }
        CImage32 image;
        ASSERT_TRUE(LoadBmpFile(image, folder.Put("a.bmp", file))) << c.name;
        EXPECT_EQ(image.GetPixel(0, 0), c.expected[0]) << c.name;
        EXPECT_EQ(image.GetPixel(1, 0), c.expected[1]) << c.name;
    }
}

// Run-length data for a picture: each row coded in runs of the given index
// up to the width (none when codedRows is passed), ended by its escape, the
// last by the end mark.
std::vector<uint8_t> RunRows(int32_t width, int32_t height, int32_t codedRows, uint8_t index)
{
    std::vector<uint8_t> coded;
    for (int32_t row = 0; row < height; ++row) {
        // A run's count is a single byte, so wide rows are split: 300 pixels become runs of 255
        // and 45. Rows from codedRows on get no runs at all, only their escape.
        for (int32_t x = 0; row < codedRows && x < width; x += 255)
            coded.insert(coded.end(), { uint8_t(std::min(255, width - x)), index });
        // The pair 0, 0 ends a row and 0, 1 ends the picture. The last row gets only the end mark,
        // so a height of 1 with nothing coded yields just those two bytes.
        coded.insert(coded.end(), { 0, uint8_t(row + 1 < height ? 0 : 1) });
    }
    return coded;
}

// A run-length stream buys no pixels it does not code: an end mark before
// the last row is damage, and a large picture whose rows are all escapes
// is no picture; a small one may skip what it likes.
TEST(LoadBmpFile, RunLengthStreamsMustReachAndCodeTheirPicture)
{
    const struct {
        const char* name;
        // Coded rows count from the start of the stream, which is the bottom of the picture. The
        // last case codes 4000 / 64 + 1 = 63 rows, just over one sixty-fourth of 4000; 62 would be
        // just under.
        int32_t width, height, codedRows;
        bool whole; // extra bytes after the rows: an early end mark
        bool loads;
    } cases[] = {
        { "every row ended, small", 300, 200, 0, false, true },
        { "end mark before the last row", 300, 200, 0, true, false },
        { "every row an escape, 5000 x 4000", 5000, 4000, 0, false, false },
        { "1/64 of the rows coded, 5000 x 4000", 5000, 4000, 4000 / 64 + 1, false, true },
    };
    for (const auto& c : cases) {
        BmpFixture b = Eight({ 0x0A0B0C, 0x405060 }, { { 0 } });
        b.rows.clear();
        b.width = c.width;
        b.height = c.height;
        b.compression = kDibRle8;
        // With the early end mark set, the stream is made for one row while the header still
        // states the full height, so the end comes on the first of 200 rows.
        b.coded = RunRows(c.width, c.whole ? 1 : c.height, c.codedRows, 1);
        const std::string bytes = b.Build();
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        CImage32 image;
        EXPECT_EQ(LoadBmpData(image, data, bytes.size()), c.loads) << c.name;
        CImageTile32 tiles;
        EXPECT_EQ(LoadBmpTiles(tiles, data, bytes.size(), nullptr), c.loads) << c.name;
        // A refused stream must leave no tiles behind, even if the damage shows only after
        // decoding has begun.
        if (c.loads) {
            // Coded rows in palette 1 from the bottom, skipped ones in 0.
            EXPECT_EQ(tiles.GetPixel(c.width - 1, c.height - 1), c.codedRows > 0 ? 0xFF405060u : 0xFF0A0B0Cu) << c.name;
            // The top row is never coded in the cases that load, so it shows palette entry 0.
            EXPECT_EQ(tiles.GetPixel(3, 0), 0xFF0A0B0Cu) << c.name;
        } else {
            EXPECT_FALSE(tiles.HasAnyTile()) << c.name;
        }
    }
}

// Above the import budget a picture is refused before it is sized, with
// the message that says what it is; stopping leaves no tiles.
TEST(LoadBmpTiles, RefusesAboveTheBudgetAndStops)
{
    BmpFixture b = Eight({ 0x0A0B0C, 0x405060 }, { { 0 } });
    b.rows.clear();
    b.width = 8000;
    b.height = 1200;
    b.compression = kDibRle8;
    // The stream codes all of its rows, so the refusal can come only from the budget and not from
    // the rule on empty rows.
    b.coded = RunRows(b.width, b.height, b.height, 1);
    const std::string bytes = b.Build();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    {
        // The picture needs 8000 x 1200 x 4 = 38,400,000 bytes, about 36.6 MB, against a limit of
        // 32 MB. The scope ends before the stop test, which needs the same picture to pass the
        // budget.
        const CImportBudgetScope budget(int64_t { 32 } << 20, false);
        CImageTile32 tiles;
        EXPECT_FALSE(LoadBmpTiles(tiles, data, bytes.size(), nullptr));
        // A size unlike the file's shows that a refused load leaves the caller's image alone.
        CImage32 image(3, 2);
        EXPECT_FALSE(LoadBmpData(image, data, bytes.size()));
        EXPECT_EQ(image.width, 3);
    }
    // Every report due: a clock that leaps a second at each reading.
    SetTickSource([] {
        static uint32_t now = 0;
        return now += 1000;
    });
    CImageTile32 tiles;
    EXPECT_FALSE(LoadBmpTiles(tiles, data, bytes.size(), [](TProgressInfo) { return false; }));
    EXPECT_FALSE(tiles.HasAnyTile());
    // Both hooks must be cleared before the test ends, because the backend points to a local
    // object. The checks above use EXPECT and not ASSERT, which would return early and skip this.
    SetTickSource(nullptr);
    SetMessageBoxBackend(nullptr);
    // The two refused loads ask once each. The stopped load adds no third message, since stopping
    // is the user's choice and not an error.
    EXPECT_EQ(boxes.asked, std::vector<std::string>(2, "图像为 8000 x 1200：需要 37 MB 内存，超出导入上限 32 MB。"));
}

// Each case spoils one thing in a good file of 3 x 2 pixels, and the general loader and both 8-bit
// readers must all refuse it.
TEST(LoadBmpFile, DamagedFilesFail)
{
    struct Case {
        const char* name;
        std::string file;
    };
    BmpFixture good = Eight({ 0x000000, 0xFFFFFF }, { { 0, 1, 1 }, { 1, 0, 1 } });
    ASSERT_FALSE(good.Build().empty());
    std::vector<Case> cases;
    // Works on a fresh copy of the good picture, so a change made for one case cannot leak into
    // the next.
    auto with = [&](const char* name, auto change) {
        BmpFixture b = good;
        change(b);
        cases.push_back({ name, b.Build() });
    };
    with("rows past the end", [](BmpFixture& b) { b.height = 3; });
    // This value has no positive counterpart in 32 bits, so negating it to get the row count would
    // overflow. It must be refused before that.
    with("height -2^31", [](BmpFixture& b) { b.height = INT_MIN; });
    with("width 40000", [](BmpFixture& b) { b.width = 40000; });
    with("palette over 256", [](BmpFixture& b) { b.colorsUsed = 257; });
    with("top-down run-length", [](BmpFixture& b) {
        b.compression = kDibRle8;
        // Run-length data is defined only for rows stored from the bottom up, so a negative height
        // is refused although the stream itself is complete.
        b.height = -1;
        b.coded = { 1, 1, 0, 1 };
    });
    with("run-length without its end", [](BmpFixture& b) {
        b.compression = kDibRle8;
        b.coded = { 3, 1, 0, 0 };
    });
    with("run-length literal cut", [](BmpFixture& b) {
        b.compression = kDibRle8;
        // After the first row ends, a literal announces three pixels and only one byte follows.
        // The reader must check the announced length against the data left.
        b.coded = { 0, 0, 0, 3, 1 };
    });
    with("run-length end mark on the first of two rows", [](BmpFixture& b) {
        b.compression = kDibRle8;
        b.coded = { 3, 1, 0, 1 };
    });
    with("run-length jump cut", [](BmpFixture& b) {
        b.compression = kDibRle8;
        b.coded = { 0, 2, 1 };
    });
    {
        std::string file = good.Build();
        // Offset 10 holds the position of the pixel data. One past the file's size is out of
        // range, and 20 falls inside the info header, which covers bytes 14 to 53.
        BmpFixture::Put32(file, 10, uint32_t(file.size() + 1));
        cases.push_back({ "pixel offset past the end", file });
        BmpFixture::Put32(file, 10, 20);
        cases.push_back({ "pixel offset inside the header", file });
        cases.push_back({ "file header only", good.Build().substr(0, 14) });
        file = good.Build();
        BmpFixture::Put32(file, 14, 0);
        cases.push_back({ "header size 0", file });
    }
    const ScratchFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Put("bad.bmp", c.file);
        CImage32 image;
        EXPECT_FALSE(LoadBmpFile(image, path)) << c.name;
        CImageTile32 colour;
        CImageTile8 grey;
        int32_t dpi = 0;
        EXPECT_FALSE(ReadBmp8Colour(&colour, path, dpi, nullptr)) << c.name;
        EXPECT_FALSE(ReadBmp8Grey(&grey, path, dpi, nullptr)) << c.name;
    }
    CImage32 image;
    EXPECT_FALSE(LoadBmpFile(image, folder / "missing.bmp"));
}

// A load that fails for lack of memory must return false and show one warning that names the
// amount.
TEST(LoadBmpFile, SaysHowMuchMemoryItLacked)
{
    BmpFixture b;
    b.width = 1000;
    b.height = 600;
    b.rows.assign(600, std::vector<uint8_t>(3000, 9));
    const ScratchFolder folder;
    const std::string path = folder.Put("big.bmp", b.Build());
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    {
        // The file is built and written before the limit starts, so the limit of 1,048,576 bytes
        // applies to the load alone. The picture needs 1000 x 600 x 4 = 2,400,000 bytes, about 2.3
        // MB. The limit ends with this block, before the results are checked.
        const AllocationLimit limit(1 << 20);
        CImage32 image;
        EXPECT_FALSE(LoadBmpFile(image, path));
    }
    // Cleared before the ASSERT below, which could leave the test early with the backend still
    // pointing to a local object.
    SetMessageBoxBackend(nullptr);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "Not enough memory\n\n2 MB");
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
}

TEST(LoadPatternBmp, EitherPaletteOrderGivesTheSameInk)
{
    const ScratchFolder folder;
    // One picture stored twice: dark pixels are index 1 under (white,
    // black) and index 0 under (black, white).
    const std::vector<std::vector<uint8_t>> darkAsOne = { { 0xA0, 0x40 }, { 0x01, 0xC0 } };
    std::vector<std::vector<uint8_t>> darkAsZero = darkAsOne;
    // Flipping every bit swaps the two indexes. It also flips the six unused bits at the end of
    // each row, which do not matter because only the first 10 pixels are compared. The cast is
    // needed since ~ works on int.
    for (auto& row : darkAsZero)
        for (uint8_t& byte : row)
            byte = static_cast<uint8_t>(~byte);
    BmpFixture b;
    b.bits = 1;
    b.width = 10;
    b.height = 2;
    b.pixelsPerMetreX = 11811; // 300 dpi
    b.palette = { 0xFFFFFF, 0x000000 };
    b.rows = darkAsOne;
    CImage1 first, second;
    int32_t dpi = 0;
    ASSERT_TRUE(LoadPatternBmp1(first, folder.Put("a.bmp", b.Build()), dpi, nullptr));
    EXPECT_EQ(dpi, 300);
    b.palette = { 0x000000, 0xFFFFFF };
    b.rows = darkAsZero;
    ASSERT_TRUE(LoadPatternBmp1(second, folder.Put("b.bmp", b.Build()), dpi, nullptr));
    ASSERT_EQ(first.width, 10);
    ASSERT_EQ(first.height, 2);
    ASSERT_EQ(second.width, 10);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            // Takes the expected bit straight from the source bytes, high bit first: pixel 9 is in
            // byte 1 at shift 6, so 0x40 gives 1. The rows are listed from the top, so y needs no
            // flip.
            const int top = (darkAsOne[size_t(y)][size_t(x / 8)] >> (7 - x % 8)) & 1;
            EXPECT_EQ(first.GetPixel(x, y), top) << x << "," << y;
            EXPECT_EQ(second.GetPixel(x, y), top) << x << "," << y;
        }
}

TEST(LoadPatternBmp, GreyIsInkAndDamageLeavesTheImage)
{
    const ScratchFolder folder;
    BmpFixture b = Eight({ 0x000000, 0xFFFFFF, 0x404040 }, { { 0, 1, 2 }, { 2, 2, 1 } });
    CImage8 grey;
    int32_t dpi = 0;
    const std::string path = folder.Put("g.bmp", b.Build());
    ASSERT_TRUE(LoadPatternBmp8(grey, path, dpi, nullptr));
    ASSERT_EQ(grey.width, 3);
    EXPECT_EQ(grey.GetPixel(0, 0), 255);
    EXPECT_EQ(grey.GetPixel(1, 0), 0);
    EXPECT_EQ(grey.GetPixel(0, 1), 255 - 64);

    // A file cut inside its rows, a 1-bit reader on an 8-bit file and an
    // 8-bit reader on a 1-bit one: false, and the image as it was.
    const std::string whole = b.Build();
    // Rows of three pixels are padded to four bytes, so two rows take eight. Dropping three bytes
    // cuts into the last stored row, after a whole row could already have been read.
    const std::string cut = folder.Put("cut.bmp", whole.substr(0, whole.size() - 3));
    EXPECT_FALSE(LoadPatternBmp8(grey, cut, dpi, nullptr));
    CImage1 bits;
    // Filled with 1 at a size the file does not have, so a resize or a clearing before the refusal
    // would show in the checks below.
    bits.Resize(4, 4);
    bits.Fill(1);
    EXPECT_FALSE(LoadPatternBmp1(bits, path, dpi, nullptr));
    EXPECT_EQ(grey.width, 3);
    EXPECT_EQ(grey.GetPixel(0, 0), 255);
    EXPECT_EQ(bits.width, 4);
    EXPECT_EQ(bits.GetPixel(3, 3), 1);
}

TEST(SaveImageBmp24, WritesTheCachePictureLayoutOverWhite)
{
    const ScratchFolder folder;
    const struct {
        int32_t w, h;
        uintmax_t bytes;
    } cases[] = { { 50, 50, 7654 }, { 256, 128, 98358 }, { 3, 2, 54 + 2 * 12 } };
    for (const auto& c : cases) {
        CImage32 image;
        image.Resize(c.w, c.h);
        image.Fill(0xFF102030);
        // Top-left: half-transparent red over white.
        image.SetPixel(0, 0, 0x80FF0000);
        const std::string path = folder.Path() + "out.bmp";
        ASSERT_TRUE(SaveImageBmp24(image, path, 96, nullptr));
        EXPECT_EQ(std::filesystem::file_size(path), c.bytes);
        CImageTile32 back;
        int32_t dpi = 0;
        ASSERT_TRUE(ReadBmp24(&back, path, dpi, nullptr));
        EXPECT_EQ(dpi, 96);
        EXPECT_EQ(back.Width(), c.w);
        EXPECT_EQ(back.Height(), c.h);
        EXPECT_EQ(back.GetPixel(c.w - 1, c.h - 1), 0xFF102030u);
        // Alpha 0x80 leaves 127 parts of 255 for the white below, so green and blue become 127 or
        // 0x7F, while red is 255 in both layers and stays full. The opaque corner pixel above
        // comes back unchanged.
        EXPECT_EQ(back.GetPixel(0, 0), 0xFFFF7F7Fu);
    }
}

} // namespace
} // namespace kiln
